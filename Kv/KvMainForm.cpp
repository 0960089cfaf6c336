#include "Kv/KvMainForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>

#include "Common/DisplayList.h"
#include "Common/Exception.h"
#include "Common/Global.h"
#include "Common/SysConfig.h"
#include "Common/Utils.h"
#include "Kv/Companions.h"
#include "Kv/ReturnForm.h"
#include "Kv/ScanThread.h"
#include "Kv/StationForm.h"
#include "Kv/WindowScanner.h"
#include "Screen/ScreenForm.h"
#include "Screen/TeamDm.h"
#include "platform/bus/Bus.h"
#include "platform/log/Log.h"
#include "platform/process/ProgramFiles.h"

namespace kv {

std::unique_ptr<platform::vdisplay::SoftwareDevice> VirtualMonitorDevice;
std::atomic<platform::x11::WindowId> SlideShowWin{0};
TKvMainForm* KvMainForm = nullptr;

namespace {

constexpr platform::bus::WPARAM kRoomCmdAppStatus = 2;
constexpr platform::bus::LPARAM kRoomExitRequest = 3;
constexpr int kRoomExitTimeoutMs = 300;
constexpr platform::bus::UINT kWmClose = 0x0010;

}  // namespace

TKvMainForm::TKvMainForm(KvDesktop desktop, QWidget* owner) : QWidget(owner), desktop_(std::move(desktop)) {
    setObjectName(QStringLiteral("KvMainForm"));
    setWindowTitle(QStringLiteral("KvMainForm"));
    endpoint_ = std::make_unique<platform::bus::Endpoint>("FMTKvMainForm", "KvMainForm", false);
    // WM_CLOSE asks the form to close as the window system would; the close runs after the sender is
    // answered.
    endpoint_->SetMessageHandler(
        [this](platform::bus::UINT msg, platform::bus::WPARAM, platform::bus::LPARAM) {
            if (msg == kWmClose) {
                QMetaObject::invokeMethod(
                    this, [this] { close(); }, Qt::QueuedConnection);
            }
            return platform::bus::LRESULT{0};
        });

    common::InitDisplays();
    if (common::Displays.size() <= 2) {
        CreateVirtualMonitor();
    }
    ExtendDesktop();
    if (!LoadSettings()) {
        terminated_ = true;
        return;
    }
    const std::string folder = common::GetAppPath().toStdString();
    common::SysConfig->RoomExists = platform::process::ProgramExistsIn(folder, "QorRoom.exe");
    if (common::ExtDisplays.size() < 2) {
        desktop_.message_box(QStringLiteral("本程序至少需要两个屏幕!"),
                             QStringLiteral("提醒：运行环境不满足"));
        terminated_ = true;
        return;
    }
    common::LoadSharedBitmaps(common::GetAppPath());
    station_form_ = std::make_unique<TStationForm>();
    StationForm = station_form_.get();
    station_form_->show();
    scan_thread_ = std::make_unique<TScanThread>([this] { StartStep(); },
                                                 [this](std::stop_token stop) { ScanFun(stop); });
}

TKvMainForm::~TKvMainForm() {
    scan_thread_.reset();
    return_form_.reset();
    station_form_.reset();
    if (team_dm_) {
        screen::TeamDm = nullptr;
        team_dm_.reset();
    }
    VirtualMonitorDevice.reset();
    if (saved_layout_) {
        platform::displays::RestoreDisplayLayout(*saved_layout_);
    }
    if (KvMainForm == this) {
        KvMainForm = nullptr;
    }
}

void TKvMainForm::setVisible(bool visible) {
    if (!visible || CanShow()) {
        QWidget::setVisible(visible);
    }
}

void TKvMainForm::Pause(int times, int ms) {
    for (int i = 0; i < times; ++i) {
        desktop_.pause(ms);
    }
}

void TKvMainForm::CreateVirtualMonitor() {
    platform::vdisplay::DeviceReadyEvent ready;
    const platform::vdisplay::HResult created = platform::vdisplay::SwDeviceCreate(
        platform::vdisplay::VirtualMonitorIdentity("Venta Virtual Monitor"),
        [&ready](platform::vdisplay::HResult result, const std::string&) { ready.Set(result); },
        VirtualMonitorDevice);
    const std::optional<platform::vdisplay::HResult> reported =
        platform::vdisplay::Succeeded(created) ? ready.Wait(desktop_.device_timeout) : std::nullopt;
    // A failed creation counts as none; X keeps a monitor after its client, so a late one goes now.
    if (!reported || !platform::vdisplay::Succeeded(*reported)) {
        VirtualMonitorDevice.reset();
        throw common::Exception(QStringLiteral("启动驱动失败"));
    }
    Pause(100, 10);
    common::RefreshDisplays(nullptr);
}

void TKvMainForm::ExtendDesktop() {
    common::GetDisplayTopology(SavedTopology);
    if ((SavedTopology & platform::displays::TOPOLOGY_EXTEND) != 0) {
        return;
    }
    std::optional<platform::displays::DisplayLayout> layout = platform::displays::SaveDisplayLayout();
    // Put back at exit only what start-up changed.
    if (platform::displays::ExtendDisplays()) {
        saved_layout_ = std::move(layout);
    }
    Pause(10, 200);
    common::RefreshDisplays(nullptr);
}

bool TKvMainForm::LoadSettings() {
    const QString path = common::GetAppPath() + QStringLiteral("KvSys.bin");
    if (QFileInfo::exists(path)) {
        common::SysConfig = std::make_unique<common::TSysConfig>(path);
    } else if (!desktop_.first_run_dialog() || !common::SysConfig) {
        return false;
    }
    if (!common::SysConfig->DisplayIds.empty()) {
        common::RefreshDisplays(&common::SysConfig->DisplayIds);
    }
    return true;
}

void TKvMainForm::StartStep() {
    return_form_ = std::make_unique<TReturnForm>();
    ReturnForm = return_form_.get();
    return_form_->show();
    if (StartSkylo(desktop_)) {
        screen::TeamDmOptions options;
        options.screen_form = screen::MakeScreenFormLink();
        team_dm_ = std::make_unique<screen::TTeamDm>(std::move(options));
        screen::TeamDm = team_dm_.get();
    }
    if (common::SysConfig->RoomExists) {
        StartQorRoom();
    }
}

bool TKvMainForm::Started() const {
    return scan_thread_ && scan_thread_->StartStepDone();
}

void TKvMainForm::StartQorRoom() {
    StartQorRoomProgram();
}

void TKvMainForm::ScanFun(std::stop_token stop) {
    ScanPass(stop);
}

bool TKvMainForm::FormClose() {
    platform::log::Info("exit asked");
    const platform::bus::HWND room = platform::bus::FindWindow("", "RoomMainForm");
    if (room != platform::bus::kNoWindow) {
        const std::optional<platform::bus::LRESULT> answer =
            platform::bus::SendMessageTimeout(room, static_cast<platform::bus::UINT>(common::WM_ROOM_CMD),
                                              kRoomCmdAppStatus, kRoomExitRequest, kRoomExitTimeoutMs);
        if (!answer || *answer <= 0) {
            platform::log::Info("exit abandoned: QorRoom did not agree");
            return false;  // QorRoom keeps the lesson; nothing has changed
        }
    } else {
        TerminateRoomIfWindowGone();
    }
    common::AppRunning = false;
    TerminateSkylo();
    // The presentation's own close handling; the Part's 300 ms wait for an answer is not needed here.
    if (const platform::x11::WindowId slide_show = SlideShowWin.load()) {
        platform::x11::CloseWindow(slide_show);
    }
    Pause(10, 100);
    return true;
}

void TKvMainForm::closeEvent(QCloseEvent* event) {
    if (!FormClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // exit, not quit: quit asks every window to close first, and the station form refuses.
    QCoreApplication::exit(0);
}

}  // namespace kv
