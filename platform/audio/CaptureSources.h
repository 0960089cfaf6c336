#pragma once
// The sound server's capture sources (PulseAudio), as one snapshot taken now.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio {

struct CaptureSource {
    std::uint32_t index = 0;
    std::string name;         // the server's source name: what a capture opens
    std::string description;  // the friendly name people see (UTF-8)
    bool is_monitor = false;  // the monitor of a sink: system sound, not a microphone
};

// Sources in the server's index order. No server, no answer within timeout_ms or a failure gives the
// sources listed before it (usually none); the server is never started for this.
std::vector<CaptureSource> ListCaptureSources(int timeout_ms = 2000);

// The same, and whether the server answered to the end of its list.
struct CaptureSourceList {
    std::vector<CaptureSource> sources;
    bool complete = false;
};
CaptureSourceList ReadCaptureSources(int timeout_ms = 2000);

}  // namespace platform::audio
