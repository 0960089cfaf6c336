#include "streamfront/HostWatch.h"

#include "platform/bus/Bus.h"

namespace streamfront {

namespace {

bool Exists(const char* class_name, const char* caption) {
    return platform::bus::FindWindow(class_name, caption) != platform::bus::kNoWindow;
}

}  // namespace

HostWatchStep WatchHosts() {
    const platform::bus::HWND room = platform::bus::FindWindow("FMTRoomMainForm", "RoomMainForm");
    const bool orvel = Exists("FMTNavMainForm", "NavMainForm");
    const bool team = Exists("FMTTeamMainForm", "TeamMainForm");
    const bool kelvane = Exists("FMTKvMainForm", "KvMainForm");
    if (!orvel && !kelvane && !team)
        return HostWatchStep::CloseProgram;
    if (room == platform::bus::kNoWindow || kelvane)
        return HostWatchStep::Nothing;
    // A late answer is dropped by the bus and counts as none.
    const std::optional<platform::bus::LRESULT> answer = platform::bus::SendMessageTimeout(
        room, kRoomCommandMessage, kRoomLessonState, 0, kLessonPollTimeoutMs);
    return !answer || *answer == 0 ? HostWatchStep::StopLive : HostWatchStep::Nothing;
}

}  // namespace streamfront
