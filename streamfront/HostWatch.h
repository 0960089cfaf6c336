#pragma once
// The slow timer's look at the other programs: whether a host is left and whether QorRoom's lesson runs.

namespace streamfront {

inline constexpr unsigned kRoomCommandMessage = 1224;  // QorRoom's WM_ROOM_CMD
inline constexpr int kRoomLessonState = 1;             // its ROOM_CMD_LESSON_STATE
inline constexpr int kLessonPollTimeoutMs = 300;

enum class HostWatchStep { CloseProgram, StopLive, Nothing };

// No Orvel, Kelvane or team program: close. QorRoom there and Kelvane not: its lesson state is asked, and no
// answer or "no lesson" stops the live pusher. Holds the caller for up to the poll's time-out.
HostWatchStep WatchHosts();

}  // namespace streamfront
