// Full render passes of the mirror window (decode one unit per stream, scale, upload, present) under SDL's
// dummy driver, for 1, 2 and 6 senders of 1280x720 at 30 pictures a second. Prints the real-time factor:
// pictures shown / pictures sent. Goal: at least 1.0 for six streams on 8 cores.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "FakeBackend.h"
#include "H264Clip.h"
#include "receiver/MirrorWindow.h"
#include "receiver/VideoScreen.h"
#include "streamfront/ExeDir.h"

namespace {

void MirrorPasses(benchmark::State& state) {
    const int streams = static_cast<int>(state.range(0));
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string home = (std::filesystem::temp_directory_path() / "mirror-bench.XXXXXX").string();
    if (!mkdtemp(home.data()) || chdir(streamfront::GetExeDir().c_str()) != 0) {
        state.SkipWithError("no folder");
        return;
    }
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    receiver_test::ClipOptions o;
    o.width = 1280;
    o.height = 720;
    o.frames = 60;
    o.slices = 1;
    std::vector<receiver_test::Bytes> frames;
    for (const auto& unit : receiver_test::EncodeClip(o).units) {
        frames.push_back(receiver_test::LengthPrefixed(unit));
    }
    receiver_test::UseFakeServers();
    const unsigned char mac[6] = {1, 2, 3, 4, 5, 6};
    receiver::VideoScreenStart("bench", mac, 1920, 1080, nullptr, nullptr, u"");
    auto& callbacks = receiver_test::FakeServers::Get().callbacks;
    std::vector<std::array<unsigned char, 4>> addresses(static_cast<size_t>(streams));
    std::vector<raop_connection_t> senders(static_cast<size_t>(streams));
    for (int i = 0; i < streams; i++) {
        addresses[static_cast<size_t>(i)] = {127, 0, 0, static_cast<unsigned char>(2 + i)};
        senders[static_cast<size_t>(i)].kind = RECEIVER_CONNECTION_RAOP;
        senders[static_cast<size_t>(i)].remote = addresses[static_cast<size_t>(i)].data();
        senders[static_cast<size_t>(i)].remotelen = 4;
    }
    double factor = 0;
    for (auto _ : state) {
        const uint64_t drawn_before = receiver::MirrorPicturesDrawn();
        auto next = std::chrono::steady_clock::now();
        for (const auto& frame : frames) {
            for (auto& sender : senders) {
                callbacks.mirror_video_data(&sender, frame.data(), static_cast<int>(frame.size()), 0, 0, 0);
            }
            next += std::chrono::microseconds(33333);
            std::this_thread::sleep_until(next);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the last pictures' passes
        const double sent = static_cast<double>(frames.size()) * streams;
        factor = static_cast<double>(receiver::MirrorPicturesDrawn() - drawn_before) / sent;
    }
    state.counters["real_time_factor"] = factor;
    receiver::VideoScreenShutdown();
    std::filesystem::remove_all(home);
}

BENCHMARK(MirrorPasses)->Arg(1)->Arg(2)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
