// Full render passes of the mirror window (decode one unit per stream, scale, upload, present) under SDL's
// dummy driver, for 1, 2 and 6 senders of 1280x720 at 30 pictures a second. Prints the real-time factor:
// pictures shown / pictures sent. Goal: at least 1.0 for six streams on 8 cores.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "MirrorSenders.h"
#include "receiver/MirrorWindow.h"

namespace {

void MirrorPasses(benchmark::State& state) {
    const int streams = static_cast<int>(state.range(0));
    receiver_bench::MirrorSenders mirror(state, "mirror-bench", 60, streams);
    if (!mirror.started()) {
        return;
    }
    double factor = 0;
    for (auto _ : state) {
        const uint64_t drawn_before = receiver::MirrorPicturesDrawn();
        auto next = std::chrono::steady_clock::now();
        for (const auto& frame : mirror.frames()) {
            mirror.Send(frame);
            next += std::chrono::microseconds(33333);
            std::this_thread::sleep_until(next);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the last pictures' passes
        const double sent = static_cast<double>(mirror.frames().size()) * streams;
        factor = static_cast<double>(receiver::MirrorPicturesDrawn() - drawn_before) / sent;
    }
    state.counters["real_time_factor"] = factor;
}

BENCHMARK(MirrorPasses)->Arg(1)->Arg(2)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
