#pragma once
// A screen that flashes white with a beep once a second, for checking that picture and sound stay in step.
// One thread plays 10 ms slices into the test sound server's sink (PULSE_SERVER); when a beep starts, the
// flash is timed by the stream's latency to the moment the sink plays it, so both happen together.

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/capture/tests/TestWindows.h"

namespace streaming::testing {

class FlashBeep {
  public:
    static constexpr int kSampleRate = 44100;

    FlashBeep(platform::capture::testing::SolidWindow& window, std::uint32_t dark, std::uint32_t light);
    ~FlashBeep();
    FlashBeep(const FlashBeep&) = delete;
    FlashBeep& operator=(const FlashBeep&) = delete;

    // False when the sound stream could not be opened.
    bool Started();

  private:
    void Play();
    void Flash();

    platform::capture::testing::SolidWindow& window_;
    std::uint32_t dark_;
    std::uint32_t light_;
    std::atomic<bool> stop_{false};
    std::atomic<int> started_{0};  // 0 unknown, 1 running, -1 failed
    std::atomic<std::int64_t> next_flash_ns_{0};  // steady clock; 0 none pending
    std::thread player_;
    std::thread flasher_;
};

// Onsets, in seconds of stream time, of the beeps in decoded mono samples and of the flashes in per-frame
// mean lumas (frame times beside them): each the first moment above the level after at least 300 ms below it.
std::vector<double> BeepOnsets(const std::vector<float>& samples, int sample_rate);
std::vector<double> FlashOnsets(const std::vector<double>& frame_times, const std::vector<double>& lumas);

}  // namespace streaming::testing
