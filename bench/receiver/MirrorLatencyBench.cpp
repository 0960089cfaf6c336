// Mirroring latency: senders stream 1280x720 at 30 pictures a second through the mirror handlers (as the
// mirror-frame port hands them over), and the time from a unit's hand-over to the present of its picture is
// printed in frame intervals (33.3 ms), median and 99th percentile, for 1 and 6 senders. Goal: median at
// most 2, 99th percentile at most 4.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "FakeBackend.h"
#include "H264Clip.h"
#include "receiver/MirrorWindow.h"
#include "receiver/VideoScreen.h"
#include "streamfront/ExeDir.h"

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
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string home = (std::filesystem::temp_directory_path() / "mirror-latency.XXXXXX").string();
    if (!mkdtemp(home.data()) || chdir(streamfront::GetExeDir().c_str()) != 0) {
        state.SkipWithError("no folder");
        return;
    }
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    receiver_test::ClipOptions o;
    o.width = 1280;
    o.height = 720;
    o.frames = 90;
    o.slices = 1;
    std::vector<receiver_test::Bytes> frames;
    for (const auto& unit : receiver_test::EncodeClip(o).units) {
        frames.push_back(receiver_test::LengthPrefixed(unit));
    }
    receiver_test::UseFakeServers();
    receiver::SetPresentProbeForTest(Presented);
    const unsigned char mac[6] = {1, 2, 3, 4, 5, 6};
    receiver::VideoScreenStart("bench", mac, 1920, 1080, nullptr, nullptr, u"");
    auto& callbacks = receiver_test::FakeServers::Get().callbacks;
    std::vector<std::array<unsigned char, 4>> addresses(static_cast<size_t>(streams));
    std::vector<raop_connection_t> senders(static_cast<size_t>(streams));
    for (size_t i = 0; i < senders.size(); i++) {
        addresses[i] = {127, 0, 0, static_cast<unsigned char>(2 + i)};
        senders[i].kind = RECEIVER_CONNECTION_RAOP;
        senders[i].remote = addresses[i].data();
        senders[i].remotelen = 4;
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
        for (const auto& frame : frames) {
            for (auto& sender : senders) {
                callbacks.mirror_video_data(&sender, frame.data(), static_cast<int>(frame.size()), 0, 0, 0);
            }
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
    receiver::VideoScreenShutdown();
    receiver::SetPresentProbeForTest(nullptr);
    std::filesystem::remove_all(home);
}

BENCHMARK(MirrorLatency)->Arg(1)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
