#include "streamfront/MicDeviceName.h"

#include "platform/audio/Microphones.h"

namespace streamfront {

std::string GetMicDeviceName(int index) {
    if (index < 0)
        return {};
    const std::vector<platform::audio::Microphone> microphones = platform::audio::ListMicrophones();
    if (static_cast<std::size_t>(index) >= microphones.size())
        return {};
    return microphones[static_cast<std::size_t>(index)].friendly_name;
}

}  // namespace streamfront
