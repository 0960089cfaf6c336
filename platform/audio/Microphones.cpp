#include "platform/audio/Microphones.h"

#include <algorithm>
#include <string_view>

namespace platform::audio {

namespace {
// The virtual capture source Skylo opens by name for its own captures; never offered as a microphone.
constexpr std::string_view kLeftOutName = "virtual-audio-capturer";
}  // namespace

std::vector<Microphone> SelectMicrophones(std::vector<CaptureSource> sources) {
    std::stable_sort(sources.begin(), sources.end(),
                     [](const CaptureSource& a, const CaptureSource& b) { return a.index < b.index; });
    std::vector<Microphone> microphones;
    for (CaptureSource& source : sources) {
        if (source.is_monitor || source.description.find(kLeftOutName) != std::string::npos)
            continue;
        microphones.push_back({std::move(source.description), std::move(source.name)});
    }
    return microphones;
}

std::vector<Microphone> ListMicrophones() {
    return SelectMicrophones(ListCaptureSources());
}

}  // namespace platform::audio
