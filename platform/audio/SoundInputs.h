#pragma once
// The sound a live capture records, as names for FFmpeg's "pulse" input: a microphone of the shared list,
// found by its friendly name, and the system sound, which is the monitor of the default sink.

#include <optional>
#include <string>

namespace platform::audio {

// The source of the microphone with exactly this friendly name (UTF-8) in the microphone list; nothing
// when the list has none of that name (or no sound server answers).
std::optional<std::string> MicrophoneSource(const std::string& friendly_name);

// The server resolves this name to its current default sink's monitor when the capture opens.
std::string SystemSoundSource();

}  // namespace platform::audio
