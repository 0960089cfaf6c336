#include "shell/Global.h"

#include "Common/Utils.h"

namespace shell {

unsigned int WM_VENTA_QOR = 0;
TNavMainForm* NavMainForm = nullptr;
TBtnForm* BtnForm = nullptr;
board::TBoardForm* BoardForm = nullptr;
QWidget* AboutForm = nullptr;
std::array<QImage, 2 * MAIN_BTN_PAIRS> MainBtnBmps;
const std::array<const char*, MAIN_BTN_PAIRS> MainBtnNames = {"MB_QOR", "MB_VT", "MB_ANNOTATE",
                                                              "MB_BOARD", "MB_MIN", "MB_TEAM"};
std::optional<platform::process::ProcessHandle> SkyloProcess;
std::optional<platform::process::ProcessHandle> VistrelProcess;
std::optional<platform::process::ProcessHandle> QorRoomProcess;

void LoadMainBtnBmps() {
    for (int i = 0; i < MAIN_BTN_PAIRS; ++i) {
        const QString base = QString::fromLatin1(MainBtnNames[static_cast<std::size_t>(i)]);
        common::LoadResourceBitmap(MainBtnBmps[static_cast<std::size_t>(2 * i)], base + "_NORMAL");
        common::LoadResourceBitmap(MainBtnBmps[static_cast<std::size_t>(2 * i + 1)], base + "_OVER");
    }
}

}  // namespace shell
