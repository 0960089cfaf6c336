#include "shell/Companions.h"

#include <string_view>
#include <utility>

#include "Common/Utils.h"
#include "platform/bus/Bus.h"
#include "platform/log/Log.h"
#include "platform/process/ProgramFiles.h"
#include "shell/Global.h"

namespace shell {

namespace {

namespace bus = platform::bus;
namespace process = platform::process;

constexpr bus::UINT WM_ROOM_CMD = 1224;
constexpr bus::WPARAM ROOM_CMD_APP_STATUS = 2;
constexpr bus::LPARAM ROOM_EXIT_LPARAM = 3;
constexpr int ROOM_EXIT_TIMEOUT_MS = 300;
constexpr int TERMINATED_EXIT_CODE = 4;

ErrorDisplay& Display() {
    static ErrorDisplay display;
    return display;
}

// The first candidate that exists in Orvel's folder, started with that folder as its working directory.
std::optional<process::ProcessHandle> StartFirstOf(std::initializer_list<std::string_view> candidates) {
    const std::string folder = common::GetAppPath().toStdString();
    for (std::string_view candidate : candidates) {
        if (process::ProgramExistsIn(folder, candidate)) {
            return process::Start(process::ProgramPathIn(folder, candidate), folder);
        }
    }
    return std::nullopt;
}

void Terminate(std::optional<process::ProcessHandle>& handle) {
    if (handle && handle->IsValid()) {
        handle->Terminate(TERMINATED_EXIT_CODE);
    }
}

}  // namespace

void SetErrorDisplay(ErrorDisplay display) {
    Display() = std::move(display);
}

void ShowError(const QString& text) {
    platform::log::Error(text.toStdString());
    if (Display()) {
        Display()(text);
    }
}

bool SkyloWindowExists() {
    return bus::FindWindow("FMTSkyloForm", "") != bus::kNoWindow;
}

bool StartSkylo() {
    SkyloProcess = StartFirstOf({"Skylo.exe"});
    if (!SkyloProcess) {
        ShowError(QStringLiteral("没有找到直播&投屏模块，请与技术人员联系！"));
        return false;
    }
    return true;
}

void StartVistrel() {
    if (bus::FindWindow("", "VtMainForm") != bus::kNoWindow) {
        return;
    }
    VistrelProcess = StartFirstOf({"Vistrel.exe"});
}

void StartQorRoom() {
    if (bus::FindWindow("", "RoomMainForm") != bus::kNoWindow) {
        return;
    }
    QorRoomProcess = StartFirstOf({"QorRoom.exe", "QorRoomStandard.exe", "QorRoomLive.exe"});
}

bool EndCompanions() {
    const bus::HWND room = bus::FindWindow("", "RoomMainForm");
    if (room != bus::kNoWindow) {
        const std::optional<bus::LRESULT> answer =
            bus::SendMessageTimeout(room, WM_ROOM_CMD, ROOM_CMD_APP_STATUS, ROOM_EXIT_LPARAM, ROOM_EXIT_TIMEOUT_MS);
        if (!answer || *answer <= 0) {
            return false;
        }
    } else {
        Terminate(QorRoomProcess);
    }
    Terminate(SkyloProcess);
    SkyloProcess.reset();
    Terminate(VistrelProcess);
    return true;
}

}  // namespace shell
