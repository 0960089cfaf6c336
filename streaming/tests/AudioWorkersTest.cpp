// The microphone and system-sound workers against a private sound server with a tone in its sink: each
// queues decoded sound, names outside the microphone list never open, and every worker follows the
// output thread's state.
#include <atomic>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "PulseTestServer.h"
#include "TonePlayer.h"
#include "WorkerTestSupport.h"
#include "streaming/CapThread.h"
#include "streaming/LiveException.h"
#include "streaming/MicThread.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace streaming {
namespace {

using testing::WaitUntil;

constexpr int kWaitMs = 10000;

// The loudest sample of the next count samples the worker queued (signed 16-bit, interleaved).
int LoudestQueuedSample(TLiveAudioWorker& worker, int count) {
    const AVCodecContext& decoder = worker.DecoderContext();
    FrameHandle frame(av_frame_alloc());
    frame->format = decoder.sample_fmt;
    frame->nb_samples = count;
    av_channel_layout_default(&frame->ch_layout, decoder.ch_layout.nb_channels);
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    const int read = worker.Fifo.Read(*frame, count);
    int loudest = 0;
    const auto* samples = reinterpret_cast<const std::int16_t*>(frame->data[0]);
    for (int i = 0; i < read * decoder.ch_layout.nb_channels; ++i) {
        loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    }
    return loudest;
}

class AudioWorkersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_ = std::make_unique<suite_test::PulseTestServer>(std::vector<std::string>{"CI Microphone"});
        ASSERT_TRUE(server_->IsRunning()) << server_->Error();
        tone_ = std::make_unique<testing::TonePlayer>("test_sink");
        ASSERT_TRUE(tone_->IsRunning());
    }
    void TearDown() override {
        tone_.reset();
        server_.reset();
    }

    TOutputStateReader Reader() {
        return [this] { return output_state_.load(); };
    }

    std::unique_ptr<TLiveAudioWorker> Make(bool microphone) {
        if (microphone) {
            return std::make_unique<TMicThread>("CI Microphone", 80, Reader());
        }
        return std::make_unique<TCapThread>(90, Reader());
    }

    std::atomic<std::int32_t> output_state_{kLiveRunning};
    std::unique_ptr<suite_test::PulseTestServer> server_;
    std::unique_ptr<testing::TonePlayer> tone_;
};

TEST_F(AudioWorkersTest, EachWorkerQueuesTheToneItHears) {
    for (const bool microphone : {true, false}) {
        SCOPED_TRACE(microphone ? "microphone" : "system sound");
        std::unique_ptr<TLiveAudioWorker> worker = Make(microphone);
        const AVCodecContext& decoder = worker->DecoderContext();
        ASSERT_EQ(decoder.sample_fmt, AV_SAMPLE_FMT_S16);
        if (microphone) {
            EXPECT_EQ(decoder.sample_rate, 44100);
        }
        EXPECT_EQ(decoder.time_base.num, 1);
        EXPECT_EQ(decoder.time_base.den, decoder.sample_rate);
        EXPECT_EQ(worker->State, kLiveStarting);
        worker->Start();
        // Three seconds of room, in the decoder's own time base.
        ASSERT_TRUE(WaitUntil([&] { return worker->State == kLiveRunning; }, kWaitMs));
        EXPECT_EQ(worker->Fifo.Space() + worker->Fifo.Size(), 3 * decoder.sample_rate);

        const int tenth = decoder.sample_rate / 10;
        // The first samples may still be the silence before the tone reached the sink.
        EXPECT_TRUE(WaitUntil(
            [&] { return worker->Fifo.Size() >= tenth && LoudestQueuedSample(*worker, tenth) > 1000; },
            kWaitMs));
    }
}

TEST_F(AudioWorkersTest, WorkersWaitForTheOutputAndEndWithIt) {
    for (const bool microphone : {true, false}) {
        SCOPED_TRACE(microphone ? "microphone" : "system sound");
        output_state_ = kLiveStarting;
        std::unique_ptr<TLiveAudioWorker> worker = Make(microphone);
        worker->Start();
        ASSERT_TRUE(WaitUntil([&] { return worker->State == kLiveRunning; }, kWaitMs));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(worker->Fifo.Size(), 0);

        output_state_ = kLiveRunning;
        ASSERT_TRUE(WaitUntil([&] { return worker->Fifo.Size() > 0; }, kWaitMs));
        output_state_ = kLiveEnded;
        EXPECT_TRUE(WaitUntil([&] { return worker->State == kLiveStopped; }, kWaitMs));
    }
}

TEST_F(AudioWorkersTest, PushersStopRequestEndsTheWorker) {
    std::unique_ptr<TLiveAudioWorker> worker = Make(true);
    worker->Start();
    ASSERT_TRUE(WaitUntil([&] { return worker->Fifo.Size() > 0; }, kWaitMs));
    worker->State = kLiveStopped;
    worker->WaitFor();
    EXPECT_EQ(worker->State, kLiveStopped);
}

TEST_F(AudioWorkersTest, StalledOutputNeverOverfillsTheFifo) {
    std::unique_ptr<TLiveAudioWorker> worker = Make(true);
    worker->Start();
    const int capacity = 3 * worker->DecoderContext().sample_rate;
    // Three seconds of sound fill it; afterwards frames are dropped.
    ASSERT_TRUE(WaitUntil([&] { return worker->Fifo.Size() > capacity - 4096; }, kWaitMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LE(worker->Fifo.Size(), capacity);
    EXPECT_EQ(worker->State, kLiveRunning);
}

TEST_F(AudioWorkersTest, MicrophoneOutsideTheListNeverOpens) {
    for (const char* name : {"Unknown Microphone", "ci microphone", "test_mic0", "Monitor of Null Output"}) {
        try {
            TMicThread worker(name, 100, Reader());
            ADD_FAILURE() << "must throw";
        } catch (const LiveException& error) {
            EXPECT_EQ(error.code, kLiveCaptureError);
            const std::string text = error.what();
            EXPECT_EQ(text.rfind("Couldn't open input audio stream: ", 0), 0u) << text;
            EXPECT_EQ(text.substr(text.find(' ', 34) + 1).substr(0, 6), "audio=") << text;
        }
    }
    try {
        TMicThread worker("Ünknown 麦克风", 100, Reader());
        ADD_FAILURE() << "must throw";
    } catch (const LiveException& error) {
        EXPECT_STREQ(error.what(), "Couldn't open input audio stream: -2 audio=Ünknown 麦克风");
    }
}

TEST(AudioWorkersWithoutServer, EachFailsWithItsOwnOpenText) {
    setenv("PULSE_SERVER", "unix:/nonexistent/selvara-test/native", 1);
    try {
        TCapThread worker(100, [] { return kLiveRunning; });
        ADD_FAILURE() << "must throw";
    } catch (const LiveException& error) {
        EXPECT_EQ(error.code, kLiveCaptureError);
        const std::string text = error.what();
        EXPECT_EQ(text.rfind("Couldn't open input audio stream: -", 0), 0u) << text;
        EXPECT_TRUE(text.ends_with(" virtual-audio-capturer")) << text;
    }
    try {
        TMicThread worker("CI Microphone", 100, [] { return kLiveRunning; });
        ADD_FAILURE() << "must throw";
    } catch (const LiveException& error) {
        EXPECT_EQ(error.code, kLiveCaptureError);
        EXPECT_TRUE(std::string(error.what()).ends_with(" audio=CI Microphone")) << error.what();
    }
    unsetenv("PULSE_SERVER");
}

}  // namespace
}  // namespace streaming
