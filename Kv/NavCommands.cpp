// The navigation bar's command buttons and its one-second timer.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "Board/BoardForm.h"
#include "Common/AboutForm.h"
#include "Common/DisplayList.h"
#include "Common/Global.h"
#include "Common/ModalResult.h"
#include "Common/Utils.h"
#include "Kv/Container.h"
#include "Kv/CoverForm.h"
#include "Kv/KvMainForm.h"
#include "Kv/LiveStart.h"
#include "Kv/NavForm.h"
#include "Kv/PeerCommands.h"
#include "Screen/ScreenForm.h"
#include "Screen/TeamDm.h"
#include "Screen/TeamServerState.h"
#include "platform/process/DefaultApplication.h"

namespace kv {

namespace bus = platform::bus;
namespace x11 = platform::x11;

namespace {

constexpr int kRoomLookUps = 10;
constexpr int kRoomLookUpPauseMs = 300;

x11::Rect ToX11(const common::TRect& r) {
    return x11::Rect{r.Left, r.Top, r.Right, r.Bottom};
}

// left + (area width - form width) / 2, top likewise.
QPoint CentredIn(const common::TRect& area, QSize size) {
    return QPoint(area.Left + (area.Width() - size.width()) / 2, area.Top + (area.Height() - size.height()) / 2);
}

}  // namespace

bus::HWND FindQorRoom(bool ask, const NavDesktop& desktop) {
    bus::HWND room = bus::FindWindow(kRoomFormClass, kRoomFormCaption);
    if (room != bus::kNoWindow || !ask) {
        return room;
    }
    if (desktop.ask(QStringLiteral("Lumora互动教学程序未启动，可能是出现错误后退出了。\n是否要启动互动教学程序？")) !=
        common::mrYes) {
        return bus::kNoWindow;
    }
    desktop.start_room();
    for (int i = 0; i < kRoomLookUps; ++i) {
        room = bus::FindWindow(kRoomFormClass, kRoomFormCaption);
        if (room != bus::kNoWindow) {
            return room;
        }
        desktop.pause(kRoomLookUpPauseMs);
    }
    return bus::kNoWindow;
}

void TNavForm::OpenImgClick() {
    const QString file = Desktop.open_file(this, OpenStartFolder(Desktop));
    if (file.isEmpty()) {
        return;
    }
    const QString folder = QFileInfo(file).absolutePath();
    std::optional<platform::process::ProcessHandle> started = platform::process::OpenWithDefaultApplication(
        QDir::toNativeSeparators(file).toStdString(), folder.toStdString());
    std::lock_guard lock(common::OpenStateLock);
    if (started) {
        const auto pid = static_cast<std::uint32_t>(started->Pid());
        common::Processes.emplace(pid, std::make_shared<platform::process::ProcessHandle>(std::move(*started)));
    }
    // Taken whether or not it started: the scanner puts the new window on this screen.
    (Container == LeftContainer.get() ? common::LeftOpenTime : common::RightOpenTime) = common::NowMs();
}

void TNavForm::LayoutImgClick() {
    Container->MaxWins = Container->MaxWins == 1 ? 4 : 1;
    LayoutPicture = common::NavBtnBmps[Container->MaxWins == 1 ? 0 : 1];
    LayoutImg.Picture = LayoutPicture;
    update();
}

void TNavForm::ExitImgClick() {
    if (Desktop.confirm(Container->CoverForm.get(), QStringLiteral("确定要退出双屏系统？")) == common::mrYes &&
        KvMainForm != nullptr) {
        KvMainForm->close();
    }
}

void TNavForm::AboutImgClick() {
    // It frees itself three seconds after it was made.
    auto* about = new common::TAboutForm(qApp);
    common::AboutForm = about;
    about->move(CentredIn(common::GetDisplayWorkArea(Container->DisplayRecord), about->size()));
    Desktop.show_modal(*about);
}

void TNavForm::RoomImgClick() {
    if (FindQorRoom(true, Desktop) == bus::kNoWindow) {
        return;
    }
    if (const x11::WindowId window = x11::FindWindow(kRoomFormClass, kRoomFormCaption)) {
        x11::PlaceWindow(window, x11::Placement{ToX11(common::GetDisplayBounds(Container->DisplayRecord)),
                                                x11::Stacking::Topmost, true, true});
    }
    const bus::HWND room = FindQorRoom(true, Desktop);
    if (room != bus::kNoWindow) {
        // Its answer does not matter, but a hung QorRoom must not hold the bar (and the scanner's step) for ever.
        bus::SendMessageTimeout(room, static_cast<bus::UINT>(common::WM_ROOM_CMD), ROOM_CMD_SHOW, ROOM_SHOW_CLASS,
                                Desktop.room_show_timeout_ms > 0 ? Desktop.room_show_timeout_ms : kRoomShowTimeoutMs);
    }
}

void TNavForm::TeamImgClick() {
    screen::TTeamDm* server = screen::TeamDm.load();
    screen::TeamServerState& state = server != nullptr ? server->State() : screen::ProgramTeamServerState();
    if (state.ScreenForm() == nullptr) {
        new screen::TScreenForm(this, Container);  // registers itself with the state; goes with this bar
    }
    if (QWidget* dialog = state.ScreenForm()) {
        dialog->move(CentredIn(common::GetDisplayWorkArea(Container->DisplayRecord), dialog->size()));
        dialog->show();
    }
}

void TNavForm::AirImgClick() {
    const bus::HWND skylo = bus::FindWindow(kSkyloFormClass, kSkyloFormCaption);
    if (skylo != bus::kNoWindow) {
        bus::SendCopyData(skylo, SKYLO_COPY_NEW_CODE, bus::IPC_COPYDATA_TAG, {});
    }
}

void TNavForm::BoardImgClick() {
    Container->Board->OpenBoard(QString(), true, 1);
}

x11::WindowId TNavForm::SkyloWindow() const {
    return x11::FindWindow(kSkyloFormClass, "");
}

bus::LRESULT TNavForm::QueryLive(bus::HWND skylo) const {
    return bus::SendMessageTimeout(skylo, static_cast<bus::UINT>(common::WM_SKYLO_CMD), SKYLO_CMD_QUERY_LIVE, 0)
        .value_or(0);
}

void TNavForm::RecordImgClick() {
    const bus::HWND skylo = bus::FindWindow(kSkyloFormClass, "");
    if (skylo == bus::kNoWindow) {
        return;
    }
    const common::TNvDisplay& display = *Container->DisplayRecord;
    if (RecordImg.Tag == 11) {
        SendCopyText(skylo, SKYLO_COPY_LIVE_STOP, display.DeviceName, kDeviceNameBufferBytes);
        return;
    }
    // Where Skylo's form lies tells the bars which screen is recorded.
    if (const x11::WindowId window = SkyloWindow()) {
        x11::PlaceWindow(window, x11::Placement{ToX11(display.Bounds), x11::Stacking::Topmost, false, true});
    }
    if (QueryLive(skylo) != 0) {
        SendCopyText(skylo, SKYLO_COPY_LIVE_DEVICE, display.DeviceName, kDeviceNameBufferBytes);
        return;
    }
    QWidget* cover = Container->CoverForm.get();
    const QString folder = Desktop.choose_folder(QStringLiteral("选择目录"), cover);
    if (folder.isEmpty()) {
        return;
    }
    const int mic = Desktop.choose_mic(cover);
    if (mic < 0) {
        return;
    }
    const LiveStartRequest request{folder, display.Bounds.Width(), display.Bounds.Height(), mic,
                                   display.DeviceName};
    SendCopyText(skylo, SKYLO_COPY_LIVE_START, LiveStartJson(request), kLiveStartBufferBytes);
}

void TNavForm::Timer1Timer() {
    const bus::HWND skylo = bus::FindWindow(kSkyloFormClass, "");
    if (skylo == bus::kNoWindow) {
        return;
    }
    std::optional<x11::WindowInfo> form;
    if (const x11::WindowId window = SkyloWindow()) {
        form = x11::Describe(window);
    }
    const bool recording =
        QueryLive(skylo) != 0 && form && form->frame.left == Container->DisplayRecord->Bounds.Left;
    const int tag = recording ? 11 : 7;
    if (RecordImg.Tag != tag) {
        RecordImg.Tag = tag;
        RecordImg.Picture = common::NavBtnBmps[static_cast<std::size_t>(2 * tag)];
        update();
    }
    const x11::WindowId browser = x11::FindWindow(kMainBrowserFormClass, "");
    if (browser != 0 && x11::IsWindowVisible(browser)) {
        x11::PlaceWindow(browser, x11::Placement{std::nullopt, x11::Stacking::Topmost, false, false});
    }
}

void TNavForm::OpenImgMouseDown(TNavImage& image) {
    image.Picture = common::NavBtnBmps[static_cast<std::size_t>(2 * image.Tag + 1)];
    update();
}

void TNavForm::OpenImgMouseUp(TNavImage& image) {
    image.Picture = common::NavBtnBmps[static_cast<std::size_t>(2 * image.Tag)];
    update();
}

}  // namespace kv
