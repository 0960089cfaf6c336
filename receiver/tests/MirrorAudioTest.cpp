#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "FakeBackend.h"
#include "receiver/CloseClock.h"
#include "receiver/MirrorAudio.h"
#include "receiver/VideoScreen.h"

using namespace receiver;
using receiver_test::FakeServers;
namespace fs = std::filesystem;

namespace {

const unsigned char kUnit[] = {0, 0, 0, 2, 0x09, 0xF0};

class MirrorAudioTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        home_ = (fs::temp_directory_path() / "audio-test.XXXXXX").string();
        ASSERT_NE(mkdtemp(home_.data()), nullptr);
        setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
        FakeServers::Get().Reset();
        receiver_test::UseFakeServers();
        SetLastCloseTime(0);
        SetPassHookForTest([](VideoScreen&, const PassResult&) {});  // no window: the callback is called here
        const unsigned char mac[6] = {1, 2, 3, 4, 5, 6};
        VideoScreenStart("Lumora-1", mac, 640, 360, nullptr, nullptr, u"");
        screen_ = CurrentScreen();
        ASSERT_NE(screen_, nullptr);
        conn_.kind = RECEIVER_CONNECTION_RAOP;
        conn_.remote = address_;
        conn_.remotelen = 4;
        Callbacks().mirror_video_data(&conn_, kUnit, sizeof kUnit, 0, 0, 0);  // audio plays only for a mirror
    }
    void TearDown() override {
        VideoScreenShutdown();
        SetPassHookForTest(nullptr);
        fs::remove_all(home_);
    }
    ReceiverCallbacks& Callbacks() { return FakeServers::Get().callbacks; }
    void Queue(const std::vector<int16_t>& samples) {
        Callbacks().audio_process("127.0.0.2", samples.data(), static_cast<int>(samples.size() * 2), 0, 0, 1);
    }
    std::vector<int16_t> Mix(int bytes) {
        std::vector<int16_t> out(static_cast<size_t>(bytes) / 2, 0x5A5A);
        MixAudio(*screen_, reinterpret_cast<uint8_t*>(out.data()), bytes);
        return out;
    }
    static std::vector<int16_t> Ramp(size_t n, int from) {
        std::vector<int16_t> s(n);
        for (size_t i = 0; i < n; i++) {
            s[i] = static_cast<int16_t>(from + static_cast<int>(i));
        }
        return s;
    }

    std::string home_;
    VideoScreen* screen_ = nullptr;
    unsigned char address_[4] = {127, 0, 0, 2};
    raop_connection_t conn_{};
};

TEST_F(MirrorAudioTest, TheCallbackMixesQueuedBuffersAndKeepsWhatDidNotFit) {
    screen_->AudioStopped = 0;  // as after an open, with the callback driven here
    EXPECT_EQ(Mix(4096), std::vector<int16_t>(2048, 0));
    const std::vector<int16_t> queued = Ramp(4096, -2000);  // 8192 bytes
    Queue(queued);
    EXPECT_EQ(Mix(4096), std::vector<int16_t>(queued.begin(), queued.begin() + 2048));
    EXPECT_EQ(Mix(4096), std::vector<int16_t>(queued.begin() + 2048, queued.end()));
    EXPECT_EQ(Mix(4096), std::vector<int16_t>(2048, 0));
    // Pieces of several buffers fill one device buffer in order.
    Queue(Ramp(1000, 0));
    Queue(Ramp(1000, 1000));
    Queue(Ramp(1000, 2000));
    EXPECT_EQ(Mix(4096), Ramp(2048, 0));
    std::vector<int16_t> tail = Ramp(952, 2048);
    tail.resize(2048, 0);
    EXPECT_EQ(Mix(4096), tail);
}

TEST_F(MirrorAudioTest, VolumeZeroIsSilenceAndFullLeavesTheSamples) {
    screen_->AudioStopped = 0;
    EXPECT_EQ(screen_->Volume, 128);  // before the first report
    const std::vector<int16_t> samples{1000, -1000, 32767, -32768};
    Callbacks().audio_set_volume("127.0.0.2", 0);
    Queue(samples);
    EXPECT_EQ(Mix(8), std::vector<int16_t>(4, 0));
    Callbacks().audio_set_volume("127.0.0.2", 128);
    Queue(samples);
    EXPECT_EQ(Mix(8), samples);
    Callbacks().audio_set_volume("127.0.0.9", 0);  // not a mirroring sender: ignored
    EXPECT_EQ(screen_->Volume, 128);
}

TEST_F(MirrorAudioTest, AfterAStopBuffersWaitUnplayedAndTheNextInitDiscardsThemAndTheKeptRest) {
    screen_->AudioStopped = 0;
    Queue(Ramp(4096, 0));
    Mix(4096);  // half of it is kept
    Callbacks().audio_stop("127.0.0.2");
    EXPECT_EQ(screen_->AudioStopped, 1);
    EXPECT_EQ(screen_->AudioRest, nullptr);
    Queue(Ramp(100, 0));
    Queue(Ramp(100, 0));
    EXPECT_EQ(lq_count(&screen_->AudioQueue), 2);
    EXPECT_EQ(Mix(400), std::vector<int16_t>(200, 0));
    EXPECT_EQ(lq_count(&screen_->AudioQueue), 2);

    testing::internal::CaptureStdout();
    Callbacks().audio_init("127.0.0.2", 16, 2, 44100, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "**** audio_init : 127.0.0.2\n");
    EXPECT_EQ(lq_count(&screen_->AudioQueue), 0);
    EXPECT_EQ(screen_->AudioStopped, 0);
    testing::internal::CaptureStdout();
    Callbacks().audio_init("127.0.0.2", 16, 2, 44100, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "**** audio_init : 127.0.0.2\ncan't open audio.\n");
    testing::internal::CaptureStdout();
    Callbacks().audio_stop("127.0.0.2");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "**** audio_stop : 127.0.0.2\n");
}

TEST_F(MirrorAudioTest, ASenderThatDoesNotMirrorOpensNothing) {
    testing::internal::CaptureStdout();
    Callbacks().audio_init("127.0.0.9", 16, 2, 44100, 0);
    Callbacks().audio_process("127.0.0.9", kUnit, sizeof kUnit, 0, 0, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "**** audio_init : 127.0.0.9\n");
    EXPECT_EQ(screen_->AudioStopped, 1);
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
    EXPECT_EQ(lq_count(&screen_->AudioQueue), 0);
}

TEST_F(MirrorAudioTest, AFloodWhileClosedStaysWithinTheBound) {
    for (int i = 0; i < 5000; i++) {
        Queue(std::vector<int16_t>(704, static_cast<int16_t>(i)));  // 1408-byte frames
    }
    EXPECT_EQ(lq_count(&screen_->AudioQueue), kAudioQueueBound);
    screen_->AudioStopped = 0;
    EXPECT_EQ(Mix(4)[0], 4000);  // the oldest went
}

}  // namespace
