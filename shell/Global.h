#pragma once
// Orvel's program-wide values: its registered message, its main objects (null while they do not exist),
// the tool bar's button pictures and the companion programs this shell started. Main thread only.

#include <QImage>
#include <QWidget>

#include <array>
#include <optional>

#include "platform/process/Process.h"

namespace board {
class TBoardForm;
}
namespace screen {
class TTeamDm;
}

namespace shell {

class TNavMainForm;
class TBtnForm;

extern unsigned int WM_VENTA_QOR;  // the message registered under "WM_VENTA_QOR"
constexpr unsigned int WM_NAV_CMD = 1324;
constexpr unsigned int WM_TRAY_NOTIFY = 1025;

extern TNavMainForm* NavMainForm;
extern TBtnForm* BtnForm;  // the floating tool bar
extern board::TBoardForm* BoardForm;
extern QWidget* AboutForm;  // the about box opened last

// Pair i: [2i] normal, [2i + 1] pointer over; bases MB_QOR, MB_VT, MB_ANNOTATE, MB_BOARD, MB_MIN, MB_TEAM.
inline constexpr int MAIN_BTN_PAIRS = 6;
extern std::array<QImage, 2 * MAIN_BTN_PAIRS> MainBtnBmps;
extern const std::array<const char*, MAIN_BTN_PAIRS> MainBtnNames;
// Fills MainBtnBmps from the resources; throws common::EResNotFound for a missing picture.
void LoadMainBtnBmps();

// The companions this shell started; nothing when it did not start one.
extern std::optional<platform::process::ProcessHandle> SkyloProcess;
extern std::optional<platform::process::ProcessHandle> VistrelProcess;
extern std::optional<platform::process::ProcessHandle> QorRoomProcess;

}  // namespace shell
