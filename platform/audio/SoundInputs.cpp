#include "platform/audio/SoundInputs.h"

#include "platform/audio/Microphones.h"

namespace platform::audio {

std::optional<std::string> MicrophoneSource(const std::string& friendly_name) {
    for (const Microphone& microphone : ListMicrophones()) {
        if (microphone.friendly_name == friendly_name) {
            return microphone.source_name;
        }
    }
    return std::nullopt;
}

std::string SystemSoundSource() {
    return "@DEFAULT_MONITOR@";
}

}  // namespace platform::audio
