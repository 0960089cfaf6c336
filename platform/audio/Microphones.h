#pragma once
// The microphone list whose index Skylo, QorRoom and Kelvane exchange: the capture sources that are not
// monitors, in the server's order, without those whose friendly name contains "virtual-audio-capturer"
// (exact, case-sensitive). Every program builds it with these functions so an index means the same
// device everywhere.

#include <string>
#include <vector>

#include "platform/audio/CaptureSources.h"

namespace platform::audio {

struct Microphone {
    std::string friendly_name;  // UTF-8
    std::string source_name;    // what a capture opens
};

// The rule alone, over a snapshot of sources.
std::vector<Microphone> SelectMicrophones(std::vector<CaptureSource> sources);

// The list as the server has it now (no cache: callers that keep one do so themselves).
std::vector<Microphone> ListMicrophones();

}  // namespace platform::audio
