// Mirroring latency: senders stream 1280x720 at 30 pictures a second through the mirror handlers (as the
// mirror-frame port hands them over), and the time from a unit's hand-over to the present of its picture is
// printed in frame intervals (33.3 ms), median and 99th percentile, for 1 and 6 senders. Goal: median at
// most 2, 99th percentile at most 4.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "MirrorSenders.h"
#include "receiver/MirrorWindow.h"

namespace {

using Clock = std::chrono::steady_clock;
std::mutex presents_mutex;
std::vector<std::pair<uint64_t, Clock::time_point>> presents;

void Presented(uint64_t drawn) {
    std::lock_guard lock(presents_mutex);
    presents.emplace_back(drawn, Clock::now());
}

void MirrorLatency(benchmark::State& state) {
    const int streams = static_cast<int>(state.range(0));
    receiver_bench::MirrorSenders mirror(state, "mirror-latency", 90, streams, Presented);
    if (!mirror.started()) {
        return;
    }
    double median = 0, p99 = 0;
    for (auto _ : state) {
        {
            std::lock_guard lock(presents_mutex);
            presents.clear();
        }
        const uint64_t base = receiver::MirrorPicturesDrawn();
        std::vector<Clock::time_point> sent;
        auto next = Clock::now();
        for (const auto& frame : mirror.frames()) {
            mirror.Send(frame);
            sent.push_back(Clock::now());
            next += std::chrono::microseconds(33333);
            std::this_thread::sleep_until(next);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Picture k of every sender is drawn once base + streams * (k + 1) pictures are.
        std::vector<double> intervals;
        std::lock_guard lock(presents_mutex);
        for (size_t k = 0; k < sent.size(); k++) {
            const uint64_t needed = base + static_cast<uint64_t>(streams) * (k + 1);
            auto shown = std::find_if(presents.begin(), presents.end(), [&](const auto& p) { return p.first >= needed; });
            if (shown != presents.end()) {
                intervals.push_back(std::chrono::duration<double, std::milli>(shown->second - sent[k]).count() / 33.333);
            }
        }
        std::sort(intervals.begin(), intervals.end());
        if (!intervals.empty()) {
            median = intervals[intervals.size() / 2];
            p99 = intervals[std::min(intervals.size() - 1, intervals.size() * 99 / 100)];
        }
        state.counters["shown"] = static_cast<double>(intervals.size());
    }
    state.counters["median_intervals"] = median;
    state.counters["p99_intervals"] = p99;
}

BENCHMARK(MirrorLatency)->Arg(1)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
