#include "Kv/Companions.h"

#include <array>
#include <string_view>

#include "Common/Utils.h"
#include "platform/bus/Bus.h"
#include "platform/process/ProgramFiles.h"

namespace kv {

std::optional<platform::process::ProcessHandle> SkyloExecInfo;
std::optional<platform::process::ProcessHandle> RoomExecInfo;

namespace {

constexpr std::array<std::string_view, 3> kRoomFileNames = {"QorRoom.exe", "QorRoomStandard.exe",
                                                            "QorRoomLive.exe"};

std::optional<platform::process::ProcessHandle> Launch(std::string_view file_name) {
    const std::string folder = common::GetAppPath().toStdString();
    return platform::process::Start(platform::process::ProgramPathIn(folder, file_name), folder);
}

}  // namespace

bool StartSkylo(const KvDesktop& desktop) {
    const std::string folder = common::GetAppPath().toStdString();
    if (platform::process::ProgramExistsIn(folder, "Skylo.exe")) {
        SkyloExecInfo = Launch("Skylo.exe");
        if (SkyloExecInfo) {
            return true;
        }
    }
    desktop.error_dialog(QStringLiteral("没有找到直播&投屏模块，请与技术人员联系！"));
    return false;
}

bool RoomWindowExists() {
    return platform::bus::FindWindow("", "RoomMainForm") != platform::bus::kNoWindow;
}

void StartQorRoomProgram() {
    if (RoomWindowExists()) {
        return;
    }
    const std::string folder = common::GetAppPath().toStdString();
    for (std::string_view name : kRoomFileNames) {
        if (platform::process::ProgramExistsIn(folder, name)) {
            RoomExecInfo = Launch(name);
            return;
        }
    }
}

void TerminateRoomIfWindowGone() {
    if (!RoomWindowExists() && RoomExecInfo) {
        RoomExecInfo->Terminate(platform::process::kTerminateExitCode);
    }
}

void TerminateSkylo() {
    if (SkyloExecInfo) {
        SkyloExecInfo->Terminate(platform::process::kTerminateExitCode);
        SkyloExecInfo.reset();
    }
}

}  // namespace kv
