// CaptureDesktop of a 3840 x 2160 primary display (without the 500 ms pause for a hidden browser) against
// its floor: one bare CaptureScreenArea of the same area plus one smooth scale to 1920 x 1080. Goal: at most
// 1.5 times the floor, both measured in the same run, so the board opens at once. Needs an X screen of at
// least 3840 x 2160, e.g. xvfb-run -s "-screen 0 3840x2160x24" bench_capture_desktop.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>


#include "BenchGoals.h"
#include "platform/displays/FakeDisplays.h"
#include "platform/x11/Windows.h"
#include "shell/DisplayList.h"
#include "shell/Utils.h"

namespace {

constexpr int WIDTH = 3840;
constexpr int HEIGHT = 2160;

double floor_ns = 0;
double capture_ns = 0;

void BM_BareCaptureAndScale(benchmark::State& state) {
    for (auto _ : state) {
        const platform::x11::Image image = platform::x11::CaptureScreenArea(platform::x11::Rect{0, 0, WIDTH, HEIGHT});
        if (image.empty()) {
            state.SkipWithError("the screen is smaller than 3840 x 2160");
            return;
        }
        const QImage picture(reinterpret_cast<const uchar*>(image.pixels.data()), WIDTH, HEIGHT, WIDTH * 4,
                             QImage::Format_ARGB32);
        QImage scaled = picture.copy().scaled(1920, 1080, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled.bits());
    }
}

void BM_CaptureDesktop(benchmark::State& state) {
    for (auto _ : state) {
        QImage picture = shell::CaptureDesktop(true);
        benchmark::DoNotOptimize(picture.bits());
    }
}

class Recorder : public benchmark::ConsoleReporter {
  public:
    // Plain text: the goal lines after the table are read from the output.
    Recorder() : benchmark::ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.benchmark_name().find("BareCapture") != std::string::npos) {
                floor_ns = run.GetAdjustedRealTime();
            } else if (run.benchmark_name().find("CaptureDesktop") != std::string::npos) {
                capture_ns = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_BareCaptureAndScale)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_CaptureDesktop)->MinTime(2.0)->UseRealTime();

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    platform::displays::Monitor primary;
    primary.name = "P";
    primary.primary = true;
    primary.bounds = {0, 0, WIDTH, HEIGHT};
    primary.work_area = primary.bounds;
    platform::displays::UseFakeMonitors({primary});
    shell::RefreshDisplays();
    shell::SetCaptureDesktopPause(std::chrono::milliseconds(0));
    benchmark::Initialize(&argc, argv);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    if (floor_ns > 0) {
        const double ratio = capture_ns / floor_ns;
        bench::NoteGoal("CaptureDesktop / (capture + scale)", ratio, 1.5, "x");
    }
    benchmark::Shutdown();
    bench::PrintGoals();
    return 0;
}
