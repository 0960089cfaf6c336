#pragma once
// Capture workers for tests: the screen worker queues synthetic moving pictures as fast as it can, the
// audio workers queue sine tones (or silence) at the real-time rate of 44,100 Hz mono, as a microphone
// does. A factory builds them with per-test behaviour and remembers what the pusher asked of it.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "streaming/LiveWorkerFactory.h"

namespace streaming::testing {

struct WorkerPlan {
    // The screen worker stops queueing pictures after this many ms (-1: never).
    int pictures_for_ms = -1;
    // The screen worker ends its loop by itself after this many ms (-1: never).
    int screen_ends_after_ms = -1;
    double mic_tone_hz = 440.0;
    double mic_amplitude = 0.5;
    double sys_tone_hz = 0.0;  // 0: the system sound is silent
    double sys_amplitude = 0.0;
    // A microphone that cannot be opened: CreateMic throws LiveException(2, mic_failure_text).
    bool mic_fails = false;
    std::string mic_failure_text = "Couldn't open input audio stream: -5 audio=Nobody's Microphone";
    // CreateScreen takes this long, as opening a real capture can.
    int screen_build_ms = 0;
    // Leave the decoder's time base unset (denominator 1), as some decoders do.
    bool unset_time_base = false;
};

struct FactoryLog {
    std::mutex lock;
    std::vector<std::string> screen_devices;  // device names the screens were built with
    std::vector<std::string> device_changes;  // SetDeviceName calls on running screens
    std::vector<std::string> mic_names;
    std::vector<int> mic_volumes;
    std::vector<int> sys_volumes;
    std::vector<int> last_output_states;  // the output state each screen worker saw when it left
    std::atomic<int> screens_built{0};
    std::atomic<bool> screen_build_started{false};
    std::atomic<TLivePusher*> owner{nullptr};
};

class TestWorkerFactory : public TLiveWorkerFactory {
  public:
    explicit TestWorkerFactory(WorkerPlan plan) : plan_(plan), log_(std::make_shared<FactoryLog>()) {}

    std::unique_ptr<TLiveScreenWorker> CreateScreen(const std::string& device_name, float os_version,
                                                    int width, int height, int fps,
                                                    TLivePusher* owner) override;
    std::unique_ptr<TLiveAudioWorker> CreateMic(const std::string& friendly_name, int volume,
                                                TLivePusher* owner) override;
    std::unique_ptr<TLiveAudioWorker> CreateSystemSound(int volume, TLivePusher* owner) override;

    std::shared_ptr<FactoryLog> log() const { return log_; }
    WorkerPlan& plan() { return plan_; }

  private:
    WorkerPlan plan_;
    std::shared_ptr<FactoryLog> log_;
};

}  // namespace streaming::testing
