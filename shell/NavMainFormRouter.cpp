// The main form's command router: WM_NAV_CMD from other programs and from the tool bar, the single-instance
// broadcast and the tray notifications. Every message is answered 0.
#include "shell/BtnForm.h"
#include "shell/DisplayList.h"
#include "shell/Global.h"
#include "shell/NavMainForm.h"

namespace shell {

namespace {

namespace bus = platform::bus;

enum NavCommands : bus::WPARAM {
    NAV_CMD_DOCK_TOOLBAR = 0,
    NAV_CMD_OPEN_BOARD_PICTURE = 1,
    NAV_CMD_CLASS_ONLINE = 2,
    NAV_CMD_SET_FLAG3 = 3,
    NAV_CMD_HIDE_TOOLBAR = 4,
    NAV_CMD_SET_FLAG5 = 5,
};
constexpr bus::UINT WM_ROOM_CMD = 1224;
constexpr bus::WPARAM ROOM_CMD_HIDE_TOOLBAR = 4;
constexpr int DOCK_ABOVE_WORK_AREA = 181;

}  // namespace

bus::LRESULT TNavMainForm::WndProc(bus::UINT msg, bus::WPARAM w_param, bus::LPARAM l_param) {
    if (msg == WM_VENTA_QOR) {
        return 0;
    }
    if (msg == WM_TRAY_NOTIFY) {
        TrayNotify(l_param);
        return 0;
    }
    // No replaced procedure here: anything else is answered 0.
    if (msg == WM_NAV_CMD && w_param <= NAV_CMD_SET_FLAG5 && BtnForm != nullptr) {
        NavCommand(w_param, l_param);
    }
    return 0;
}

void TNavMainForm::NavCommand(bus::WPARAM command, bus::LPARAM argument) {
    switch (command) {
        case NAV_CMD_DOCK_TOOLBAR: {
            const TNvDisplay* primary = GetPrimaryDisplay();
            int y = 0;
            if (argument == 1) {
                y = GetDisplayBounds(primary).Bottom;
            } else if (argument == 2) {
                y = GetDisplayWorkArea(primary).Bottom - DOCK_ABOVE_WORK_AREA;
            } else if (argument == 3) {
                y = GetDisplayWorkArea(primary).Bottom;
            } else {
                return;
            }
            BtnForm->move(BtnForm->x(), y - BtnForm->height());
            return;
        }
        case NAV_CMD_OPEN_BOARD_PICTURE:
            BtnForm->AddScreenPage();
            return;
        case NAV_CMD_CLASS_ONLINE:
            BtnForm->SetOnline(argument != 0);
            return;
        case NAV_CMD_SET_FLAG3:
            BtnForm->Flag3 = argument != 0;
            return;
        case NAV_CMD_HIDE_TOOLBAR: {
            BtnForm->BtnLayout->setVisible(argument == 0 && !BtnForm->ButtonsHidden);
            BtnForm->HideImage->setVisible(argument == 0);
            const bus::HWND room = bus::FindWindow("", "RoomMainForm");
            if (room != bus::kNoWindow) {
                bus::PostMessage(room, WM_ROOM_CMD, ROOM_CMD_HIDE_TOOLBAR, argument);
            }
            return;
        }
        case NAV_CMD_SET_FLAG5:
            BtnForm->Flag5 = argument != 0;
            return;
        default:
            return;
    }
}

}  // namespace shell
