#include "FlashBeep.h"

#include <pulse/simple.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

namespace streaming::testing {

namespace {

constexpr int kSliceMs = 10;
constexpr int kSliceSamples = FlashBeep::kSampleRate * kSliceMs / 1000;
constexpr int kSlicesPerSecond = 1000 / kSliceMs;
constexpr int kBeepSlices = 10;   // 100 ms of tone
constexpr int kFlashSlices = 30;  // 300 ms of white
constexpr double kBeepHz = 1000.0;
constexpr double kQuietBeforeOnsetS = 0.3;

}  // namespace

FlashBeep::FlashBeep(platform::capture::testing::SolidWindow& window, std::uint32_t dark, std::uint32_t light)
    : window_(window), dark_(dark), light_(light), player_([this] { Play(); }), flasher_([this] { Flash(); }) {}

FlashBeep::~FlashBeep() {
    stop_ = true;
    player_.join();
    flasher_.join();
}

bool FlashBeep::Started() {
    while (started_.load() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return started_.load() > 0;
}

void FlashBeep::Play() {
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kSampleRate, 1};
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = static_cast<std::uint32_t>(kSliceSamples * sizeof(float) * 2);
    buffer.prebuf = static_cast<std::uint32_t>(-1);
    buffer.minreq = static_cast<std::uint32_t>(-1);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    pa_simple* stream = pa_simple_new(nullptr, "selvara flash beep", PA_STREAM_PLAYBACK, "test_sink", "beeps",
                                      &spec, nullptr, &buffer, nullptr);
    if (stream == nullptr) {
        started_ = -1;
        return;
    }
    started_ = 1;
    std::vector<float> slice(kSliceSamples);
    // Writes block while the stream is full, so the sink's playing paces the loop.
    for (long n = 0; !stop_.load(); ++n) {
        const long in_second = n % kSlicesPerSecond;
        for (int i = 0; i < kSliceSamples; ++i) {
            const double t = static_cast<double>(n * kSliceSamples + i) / kSampleRate;
            slice[i] = in_second < kBeepSlices
                           ? static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * kBeepHz * t))
                           : 0.0f;
        }
        if (pa_simple_write(stream, slice.data(), slice.size() * sizeof(float), nullptr) < 0) {
            break;
        }
        if (in_second == 0) {
            // The slice just written starts to play once everything before it has played.
            const pa_usec_t latency = pa_simple_get_latency(stream, nullptr);
            const auto plays_at = std::chrono::steady_clock::now() + std::chrono::microseconds(latency) -
                                  std::chrono::milliseconds(kSliceMs);
            next_flash_ns_ = std::chrono::duration_cast<std::chrono::nanoseconds>(plays_at.time_since_epoch()).count();
        }
    }
    pa_simple_free(stream);
}

void FlashBeep::Flash() {
    while (!stop_.load()) {
        const std::int64_t flash_ns = next_flash_ns_.exchange(0);
        if (flash_ns == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const std::chrono::steady_clock::time_point at{std::chrono::nanoseconds(flash_ns)};
        std::this_thread::sleep_until(at);
        window_.SetColour(light_);
        std::this_thread::sleep_until(at + std::chrono::milliseconds(kFlashSlices * kSliceMs));
        window_.SetColour(dark_);
    }
}

std::vector<double> BeepOnsets(const std::vector<float>& samples, int sample_rate) {
    std::vector<double> onsets;
    const auto quiet_needed = static_cast<std::size_t>(kQuietBeforeOnsetS * sample_rate);
    std::size_t quiet = 0;  // a beep already sounding when the recording starts is no onset
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) < 0.1f) {
            ++quiet;
            continue;
        }
        if (quiet >= quiet_needed) {
            onsets.push_back(static_cast<double>(i) / sample_rate);
        }
        quiet = 0;
    }
    return onsets;
}

std::vector<double> FlashOnsets(const std::vector<double>& frame_times, const std::vector<double>& lumas) {
    std::vector<double> onsets;
    double last_light = frame_times.empty() ? 0 : frame_times.front();  // nor is a flash already showing
    bool previous_light = true;
    for (std::size_t i = 0; i < frame_times.size() && i < lumas.size(); ++i) {
        const bool light = lumas[i] > 128;
        if (light && !previous_light && frame_times[i] - last_light >= kQuietBeforeOnsetS) {
            onsets.push_back(frame_times[i]);
        }
        if (light) {
            last_light = frame_times[i];
        }
        previous_light = light;
    }
    return onsets;
}

}  // namespace streaming::testing
