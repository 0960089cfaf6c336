#include "MirrorSenders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "receiver/MirrorWindow.h"
#include "receiver/VideoScreen.h"
#include "streamfront/ExeDir.h"

namespace receiver_bench {

MirrorSenders::MirrorSenders(benchmark::State& state, const char* folder_prefix, int frames, int streams,
                             void (*probe)(uint64_t)) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    home_ = (std::filesystem::temp_directory_path() / (std::string(folder_prefix) + ".XXXXXX")).string();
    if (!mkdtemp(home_.data()) || chdir(streamfront::GetExeDir().c_str()) != 0) {
        state.SkipWithError("no folder");
        return;
    }
    setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
    receiver_test::ClipOptions o;
    o.width = 1280;
    o.height = 720;
    o.frames = frames;
    o.slices = 1;
    for (const auto& unit : receiver_test::EncodeClip(o).units) {
        frames_.push_back(receiver_test::LengthPrefixed(unit));
    }
    receiver_test::UseFakeServers();
    if (probe != nullptr) {
        receiver::SetPresentProbeForTest(probe);
        probed_ = true;
    }
    const unsigned char mac[6] = {1, 2, 3, 4, 5, 6};
    receiver::VideoScreenStart("bench", mac, 1920, 1080, nullptr, nullptr, u"");
    started_ = true;
    addresses_.resize(static_cast<size_t>(streams));
    senders_.resize(static_cast<size_t>(streams));
    for (size_t i = 0; i < senders_.size(); i++) {
        addresses_[i] = {127, 0, 0, static_cast<unsigned char>(2 + i)};
        senders_[i].kind = RECEIVER_CONNECTION_RAOP;
        senders_[i].remote = addresses_[i].data();
        senders_[i].remotelen = 4;
    }
}

MirrorSenders::~MirrorSenders() {
    if (!started_) {
        return;
    }
    receiver::VideoScreenShutdown();
    if (probed_) {
        receiver::SetPresentProbeForTest(nullptr);
    }
    std::filesystem::remove_all(home_);
}

void MirrorSenders::Send(const receiver_test::Bytes& frame) {
    auto& callbacks = receiver_test::FakeServers::Get().callbacks;
    for (auto& sender : senders_) {
        callbacks.mirror_video_data(&sender, frame.data(), static_cast<int>(frame.size()), 0, 0, 0);
    }
}

}  // namespace receiver_bench
