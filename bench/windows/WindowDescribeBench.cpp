// Describing 50 test windows as the window scanner does (each window's description is one round trip of
// requests sent together) against 50 bare sequential round trips to the same X server, the floor. Goal:
// the descriptions within twice the bare round trips, both measured in the same run. Run it inside
// tools/headless-session.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchGoals.h"
#include "platform/x11/Windows.h"
#include "platform/x11/tests/TestWindow.h"
#include "platform/x11/x11_connection.h"

namespace {

using namespace platform::x11;

constexpr int WINDOW_COUNT = 50;

std::vector<std::unique_ptr<test_support::TestWindow>>& Windows() {
    static std::vector<std::unique_ptr<test_support::TestWindow>> windows;
    return windows;
}

double bare_ns = 0;
double describe_ns = 0;

void BM_BareRoundTrips(benchmark::State& state) {
    xcb::Connection* x = xcb::ThreadConnection();
    if (x == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < WINDOW_COUNT; ++i) {
            xcb::Reply<xcb_get_input_focus_reply_t> focus(
                xcb_get_input_focus_reply(x->c(), xcb_get_input_focus(x->c()), nullptr));
            benchmark::DoNotOptimize(focus.get());
        }
    }
}

void BM_DescribeFiftyWindows(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& window : Windows()) {
            // The scanner's look at a window: its description, with class, title, states and frame.
            std::optional<WindowInfo> info = Describe(window->id());
            benchmark::DoNotOptimize(info);
        }
    }
}

class Recorder : public benchmark::ConsoleReporter {
  public:
    // Plain text: the goal lines after the table are read from the output.
    Recorder() : benchmark::ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const double ns = run.GetAdjustedRealTime();
            if (run.benchmark_name().find("BareRoundTrips") != std::string::npos) {
                bare_ns = ns;
            } else if (run.benchmark_name().find("DescribeFifty") != std::string::npos) {
                describe_ns = ns;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_BareRoundTrips)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_DescribeFiftyWindows)->MinTime(1.0)->UseRealTime();

int main(int argc, char** argv) {
    for (int i = 0; i < WINDOW_COUNT; ++i) {
        test_support::TestWindowOptions options;
        options.title = "bench " + std::to_string(i);
        options.width = 120;
        options.height = 80;
        Windows().push_back(std::make_unique<test_support::TestWindow>(options));
        Windows().back()->Show();
    }
    benchmark::Initialize(&argc, argv);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    if (bare_ns > 0) {
        const double ratio = describe_ns / bare_ns;
        bench::NoteGoal("describe / bare round trips", ratio, 2.0, "x");
    }
    Windows().clear();
    benchmark::Shutdown();
    bench::PrintGoals();
    return 0;
}
