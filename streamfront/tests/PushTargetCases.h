#pragma once
// PUSH_TARGETS payloads and what the desktop pusher must be given for each.

#include <set>
#include <string>
#include <vector>

namespace streamfront::testing {

struct PushTargetCase {
    const char* payload;
    std::string device;
    std::set<std::string> urls;
};

inline const std::vector<PushTargetCase> kPushTargetCases = {
    // The same target twice is kept once.
    {R"(["TEACH2","rtsp://127.0.0.1:8554/a","rtsp://127.0.0.1:8554/a"])",
     "TEACH2",
     {"rtsp://127.0.0.1:8554/a"}},
    // Upper-case RTSP names a display device.
    {R"(["RTSP://127.0.0.1/a","rtsp://127.0.0.1/b"])", "RTSP://127.0.0.1/a", {"rtsp://127.0.0.1/b"}},
    // Of two display devices the later counts.
    {R"(["TEACH1","rtsp://127.0.0.1/b","TEACH2"])", "TEACH2", {"rtsp://127.0.0.1/b"}},
    {R"(["rtsp"])", "", {"rtsp"}},
    {R"(["rts"])", "rts", {}},
    // No targets: the pusher stays without any.
    {"[]", "", {}},
};

}  // namespace streamfront::testing
