#include "TestWorkers.h"

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

#include "streaming/LiveException.h"
#include "streaming/LivePusher.h"
#include "streaming/MediaClock.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace streaming::testing {

namespace {

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// Waits for the output thread as the real workers do; false when the worker should not capture.
bool WaitForOutput(TLiveCaptureWorker& worker, TLivePusher& owner) {
    while (!worker.Terminated() && owner.OutputState() == kLiveStarting &&
           worker.State.load() == kLiveRunning) {
        SleepMs(1);
    }
    return !worker.Terminated();
}

bool Capturing(const TLiveCaptureWorker& worker, const TLivePusher& owner) {
    return !worker.Terminated() && worker.State.load() == kLiveRunning && owner.OutputState() == kLiveRunning;
}

class TestScreenWorker : public TLiveScreenWorker {
  public:
    TestScreenWorker(int width, int height, const WorkerPlan& plan, std::shared_ptr<FactoryLog> log,
                     TLivePusher* owner)
        : width_(width), height_(height), plan_(plan), log_(std::move(log)), owner_(owner) {}
    ~TestScreenWorker() override { TerminateAndWait(); }

    void SetDeviceName(const std::string& device_name) override {
        std::lock_guard lock(log_->lock);
        log_->device_changes.push_back(device_name);
    }

  protected:
    void Execute() override {
        std::unique_ptr<AVFrame, FrameDeleter> picture(av_frame_alloc());
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = width_;
        picture->height = height_;
        av_frame_get_buffer(picture.get(), 1);
        Fifo.Create();
        State = kLiveRunning;
        const std::int64_t started_ms = MediaClockMs();
        if (WaitForOutput(*this, *owner_)) {
            int frame = 0;
            while (Capturing(*this, *owner_)) {
                SleepMs(1);
                const std::int64_t elapsed_ms = MediaClockMs() - started_ms;
                if (plan_.screen_ends_after_ms >= 0 && elapsed_ms > plan_.screen_ends_after_ms) {
                    break;
                }
                if (plan_.pictures_for_ms >= 0 && elapsed_ms > plan_.pictures_for_ms) {
                    continue;  // a screen that delivers nothing more
                }
                Paint(*picture, frame++);
                Fifo.WritePicture(*picture);
            }
        }
        {
            std::lock_guard lock(log_->lock);
            log_->last_output_states.push_back(owner_->OutputState());
        }
        State = kLiveStopped;
    }

  private:
    // A bright bar that moves across a grey field, so consecutive pictures differ.
    static void Paint(AVFrame& picture, int frame) {
        const int bar_x = (frame * 8) % picture.width;
        for (int y = 0; y < picture.height; ++y) {
            std::uint8_t* row = picture.data[0] + y * picture.linesize[0];
            for (int x = 0; x < picture.width; ++x) {
                row[x] = (x >= bar_x && x < bar_x + 16) ? 235 : static_cast<std::uint8_t>(64 + (y & 63));
            }
        }
        for (int plane = 1; plane < 3; ++plane) {
            for (int y = 0; y < (picture.height + 1) / 2; ++y) {
                std::fill_n(picture.data[plane] + y * picture.linesize[plane], (picture.width + 1) / 2,
                            static_cast<std::uint8_t>(plane == 1 ? 100 : 160));
            }
        }
    }

    int width_;
    int height_;
    WorkerPlan plan_;
    std::shared_ptr<FactoryLog> log_;
    TLivePusher* owner_;
};

class ToneWorker : public TLiveAudioWorker {
  public:
    ToneWorker(double tone_hz, double amplitude, bool unset_time_base, TLivePusher* owner)
        : tone_hz_(tone_hz), amplitude_(amplitude), owner_(owner), decoder_(avcodec_alloc_context3(nullptr)) {
        decoder_->codec_type = AVMEDIA_TYPE_AUDIO;
        decoder_->sample_rate = kRate;
        decoder_->sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&decoder_->ch_layout, 1);
        decoder_->time_base = unset_time_base ? AVRational{0, 1} : AVRational{1, kRate};
    }
    ~ToneWorker() override {
        TerminateAndWait();
        avcodec_free_context(&decoder_);
    }

    const AVCodecContext& DecoderContext() const override { return *decoder_; }

  protected:
    void Execute() override {
        std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
        frame->format = AV_SAMPLE_FMT_S16;
        frame->sample_rate = kRate;
        av_channel_layout_default(&frame->ch_layout, 1);
        frame->nb_samples = kFrameSamples;
        av_frame_get_buffer(frame.get(), 0);
        Fifo.CreateFor(*decoder_);
        State = kLiveRunning;
        if (WaitForOutput(*this, *owner_)) {
            const std::int64_t started_ms = MediaClockMs();
            std::int64_t produced = 0;
            while (Capturing(*this, *owner_)) {
                SleepMs(1);
                // Like a device: samples arrive in frames as real time passes.
                const std::int64_t due = (MediaClockMs() - started_ms) * kRate / 1000;
                while (produced + kFrameSamples <= due) {
                    auto* samples = reinterpret_cast<std::int16_t*>(frame->data[0]);
                    for (int i = 0; i < kFrameSamples; ++i) {
                        const double t = static_cast<double>(produced + i) / kRate;
                        samples[i] = static_cast<std::int16_t>(
                            32767.0 * amplitude_ * std::sin(2.0 * std::numbers::pi * tone_hz_ * t));
                    }
                    produced += kFrameSamples;
                    Fifo.WriteFrame(*frame);
                }
            }
        }
        State = kLiveStopped;
    }

  private:
    static constexpr int kRate = 44100;
    static constexpr int kFrameSamples = 441;
    double tone_hz_;
    double amplitude_;
    TLivePusher* owner_;
    AVCodecContext* decoder_;
};

}  // namespace

std::unique_ptr<TLiveScreenWorker> TestWorkerFactory::CreateScreen(const std::string& device_name, float,
                                                                   int width, int height, int,
                                                                   TLivePusher* owner) {
    log_->screen_build_started = true;
    SleepMs(plan_.screen_build_ms);
    {
        std::lock_guard lock(log_->lock);
        log_->screen_devices.push_back(device_name);
    }
    log_->owner = owner;
    ++log_->screens_built;
    return std::make_unique<TestScreenWorker>(width, height, plan_, log_, owner);
}

std::unique_ptr<TLiveAudioWorker> TestWorkerFactory::CreateMic(const std::string& friendly_name, int volume,
                                                               TLivePusher* owner) {
    {
        std::lock_guard lock(log_->lock);
        log_->mic_names.push_back(friendly_name);
        log_->mic_volumes.push_back(volume);
    }
    if (plan_.mic_fails) {
        throw LiveException(kLiveCaptureError, plan_.mic_failure_text);
    }
    return std::make_unique<ToneWorker>(plan_.mic_tone_hz, plan_.mic_amplitude, plan_.unset_time_base, owner);
}

std::unique_ptr<TLiveAudioWorker> TestWorkerFactory::CreateSystemSound(int volume, TLivePusher* owner) {
    {
        std::lock_guard lock(log_->lock);
        log_->sys_volumes.push_back(volume);
    }
    return std::make_unique<ToneWorker>(plan_.sys_tone_hz, plan_.sys_amplitude, plan_.unset_time_base, owner);
}

}  // namespace streaming::testing
