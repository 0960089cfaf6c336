#pragma once
// Kelvane's companion programs, Skylo and QorRoom: started from Kelvane's folder, their handles kept for the
// whole run, and terminated with exit code 4 at exit.

#include <optional>

#include "Kv/KvDesktop.h"
#include "platform/process/Process.h"

namespace kv {

// The launch records: the companion's process handle once a launch gave one.
extern std::optional<platform::process::ProcessHandle> SkyloExecInfo;
extern std::optional<platform::process::ProcessHandle> RoomExecInfo;

// Starts "Skylo.exe" from the program folder; true when a process came back. Otherwise the error dialog
// "没有找到直播&投屏模块，请与技术人员联系！" and false.
bool StartSkylo(const KvDesktop& desktop);
// Starts the first of "QorRoom.exe", "QorRoomStandard.exe", "QorRoomLive.exe" that exists, unless a window
// captioned "RoomMainForm" exists; nothing happens without such a file.
void StartQorRoomProgram();
// The window QorRoom's room form shows (any class).
bool RoomWindowExists();

// At exit: QorRoom only when its window is gone (the handle stays); Skylo always (the handle is forgotten).
void TerminateRoomIfWindowGone();
void TerminateSkylo();

}  // namespace kv
