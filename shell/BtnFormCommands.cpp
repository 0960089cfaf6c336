// What the tool bar's buttons do: open and close the board, bring the companions forward, open the
// group-screen dialog, turn a slide show's page, and open another program's picture on the board.
#include <QApplication>
#include <QMessageBox>
#include <QWindow>

#include <chrono>
#include <thread>

#include "Board/BoardForm.h"
#include "Common/Utils.h"
#include "Screen/ScreenForm.h"
#include "Screen/TeamServerState.h"
#include "platform/x11/Keys.h"
#include "shell/BoardOperations.h"
#include "shell/BtnForm.h"
#include "shell/Companions.h"
#include "shell/DisplayList.h"
#include "shell/Global.h"
#include "shell/NavMainForm.h"
#include "shell/Utils.h"

namespace shell {

namespace {

namespace bus = platform::bus;
namespace x11 = platform::x11;

constexpr bus::UINT WM_ROOM_CMD = 1224;
constexpr bus::UINT WM_VISTREL_CMD = 1124;
constexpr bus::UINT WM_IMGVIEW_NOTIFY = 1025;
constexpr bus::WPARAM SHOW_COMMAND = 100;  // VISTREL_CMD_SHOW, ROOM_CMD_SHOW
constexpr bus::LPARAM SHOW_CLASS = 1;      // VISTREL_CMD_SHOW's argument, ROOM_SHOW_CLASS
constexpr bus::WPARAM NAV_CMD_DOCK_TOOLBAR = 0;
constexpr bus::LPARAM DOCK_MONITOR_BOTTOM = 1;
constexpr bus::LPARAM DOCK_WORK_AREA_BOTTOM = 3;
constexpr int ROOM_RESTART_PAUSES = 10;
constexpr auto ROOM_RESTART_PAUSE = std::chrono::milliseconds(300);

std::function<bool(const QString&)>& Question() {
    static std::function<bool(const QString&)> ask;
    return ask;
}

bool Ask(const QString& text) {
    if (Question()) {
        return Question()(text);
    }
    return QMessageBox::information(nullptr, QCoreApplication::applicationName(), text,
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

QString HandOffFile() {
    return common::GetAppPath() + QStringLiteral("tmp.jpg");
}

void BringToFront(QWidget& form) {
    x11::ActivateWindow(static_cast<x11::WindowId>(form.winId()));
    form.activateWindow();
    form.setFocus();
}

}  // namespace

void SetQuestionDisplay(std::function<bool(const QString& text)> ask) {
    Question() = std::move(ask);
}

void TBtnForm::SetTransientFor(QWidget* form) {
    QWindow* window = windowHandle();
    if (window == nullptr) {
        create();
        window = windowHandle();
    }
    if (window != nullptr) {
        window->setTransientParent(form != nullptr ? form->windowHandle() : nullptr);
    }
}

void TBtnForm::MainImageClick() {
    if (BoardForm == nullptr) {
        return;
    }
    const bool console = StationConsoleVisible();
    QString picture;
    if (!BoardForm->isVisible()) {
        RefreshDisplays();
        // The classroom browser is known by its class alone: its caption is the page's title. Its
        // visibility is the teacher's, before the screenshot hides it for a moment.
        const x11::WindowId browser = x11::FindWindow("FMTMainBrowserForm", "");
        const bool browser_visible = x11::IsWindowVisible(browser);
        if (!console) {
            picture = HandOffFile();
            CaptureDesktop(true).save(picture, "JPG");
        }
        if (browser_visible) {
            x11::CloseWindow(browser);
        }
    }
    BoardForm->setVisible(!BoardForm->isVisible());
    const bool open = BoardForm->isVisible();
    if (open) {
        BringToFront(*BoardForm);
        SetTransientFor(BoardForm);
        BoardForm->OpenBoard(picture, true, 1);
    } else {
        SetTransientFor(nullptr);
        const bus::HWND compare = bus::FindWindow("FMTImgViewForm", "同屏比较");
        if (compare != bus::kNoWindow && BoardForm->IsExternalOpen() && SaveLastPage(HandOffFile())) {
            bus::PostMessage(compare, WM_IMGVIEW_NOTIFY, 0, 0);
        }
    }
    MainImage->SetPicture(MainBtnBmps[static_cast<std::size_t>(2 * (2 + (console ? 1 : 0)))]);
    const bus::HWND own = bus::FindWindow("FMTNavMainForm", "NavMainForm");
    if (own != bus::kNoWindow) {
        bus::PostMessage(own, WM_NAV_CMD, NAV_CMD_DOCK_TOOLBAR, open ? DOCK_MONITOR_BOTTOM : DOCK_WORK_AREA_BOTTOM);
    }
}

void TBtnForm::AddScreenPage() {
    if (BoardForm == nullptr) {
        return;
    }
    BoardForm->OpenBoard(HandOffFile(), false, 1);
    QCoreApplication::processEvents();
    SetTransientFor(BoardForm);
    BringToFront(*BoardForm);
    ForceForeground(BoardForm);
}

void TBtnForm::VistrelImageClick() {
    const bus::HWND vistrel = FindVistrel(true);
    if (vistrel != bus::kNoWindow) {
        bus::PostMessage(vistrel, WM_VISTREL_CMD, SHOW_COMMAND, SHOW_CLASS);
    }
    RefreshDisplays();
}

void TBtnForm::CheckinImageClick() {
    const bus::HWND room = FindQorRoom(true);
    if (room != bus::kNoWindow) {
        bus::PostMessage(room, WM_ROOM_CMD, SHOW_COMMAND, SHOW_CLASS);
    }
}

void TBtnForm::TeamImageClick() {
    screen::TeamServerState& state = screen::ProgramTeamServerState();
    if (state.ScreenForm() == nullptr) {
        // It registers itself with the state and goes when it closes; no teaching screen owns it here.
        new screen::TScreenForm(nullptr, nullptr);
    }
    if (QWidget* dialog = state.ScreenForm()) {
        dialog->show();
    }
}

void TBtnForm::PptUpImageClick() {
    PptPage(true);
}

void TBtnForm::PptPage(bool back) {
    const x11::WindowId show = FindSlideshow();
    if (show == 0) {
        return;
    }
    x11::ActivateWindow(show);
    // PowerPoint's page commands have no counterpart here: its show turns pages with Prior and Next too.
    const std::uint8_t key = SlideShowKind == 0 ? (back ? x11::VK_PRIOR : x11::VK_NEXT)
                                                : (back ? x11::VK_LEFT : x11::VK_RIGHT);
    x11::PostKey(show, key, true);
    x11::PostKey(show, key, false);
    x11::PlaceWindow(static_cast<x11::WindowId>(winId()),
                     x11::Placement{std::nullopt, x11::Stacking::Top, false, false});
    x11::ActivateWindow(show);
}

bus::HWND TBtnForm::FindVistrel(bool ask) {
    const bus::HWND found = bus::FindWindow("FMTVtMainForm", "VtMainForm");
    if (found != bus::kNoWindow || !ask) {
        return found;
    }
    if (!Ask(QStringLiteral("LumoraPolvane程序未启动，可能是出现错误后退出了。\n是否要启动Polvane程序？"))) {
        return bus::kNoWindow;
    }
    StartVistrel();
    return bus::FindWindow("FMTVtMainForm", "VtMainForm");
}

bus::HWND TBtnForm::FindQorRoom(bool ask) {
    bus::HWND found = bus::FindWindow("FMTRoomMainForm", "RoomMainForm");
    if (found != bus::kNoWindow || !ask) {
        return found;
    }
    if (!Ask(QStringLiteral("Lumora互动教学程序未启动，可能是出现错误后退出了。\n是否要启动互动教学程序？"))) {
        return bus::kNoWindow;
    }
    StartQorRoom();
    found = bus::FindWindow("FMTRoomMainForm", "RoomMainForm");
    for (int pause = 0; pause < ROOM_RESTART_PAUSES && found == bus::kNoWindow; ++pause) {
        std::this_thread::sleep_for(ROOM_RESTART_PAUSE);
        QCoreApplication::processEvents();
        found = bus::FindWindow("FMTRoomMainForm", "RoomMainForm");
    }
    return found;
}

}  // namespace shell
