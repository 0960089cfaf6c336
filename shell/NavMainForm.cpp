#include "shell/NavMainForm.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>

#include "Board/BoardForm.h"
#include "Board/BoardResources.h"
#include "platform/log/Log.h"
#include "shell/AboutForm.h"
#include "shell/BtnForm.h"
#include "shell/Companions.h"
#include "shell/DisplayList.h"
#include "shell/Global.h"
#include "shell/SysConfig.h"

namespace shell {

namespace {

namespace bus = platform::bus;

constexpr bus::LPARAM MOUSE_LEFT_DOWN = 513;
constexpr bus::LPARAM MOUSE_LEFT_DOUBLE = 515;
constexpr bus::LPARAM MOUSE_RIGHT_DOWN = 516;
constexpr int START_UP_DELAY_MS = 100;

}  // namespace

QPoint TrayMenuPosition(QPoint physical_cursor, int scale) {
    const int s = scale > 0 ? scale : 100;
    return QPoint(physical_cursor.x() * 100 / s, physical_cursor.y() * 100 / s - 60);
}

TNavMainForm::TNavMainForm(QWidget* owner) : QWidget(owner, Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("NavMainForm"));
    setWindowTitle(QStringLiteral("NavMainForm"));
    setAttribute(Qt::WA_TranslucentBackground);
    resize(640, 480);
    NavMainForm = this;
    LoadMainBtnBmps();
    const TNvDisplay* primary = GetPrimaryDisplay();
    move(primary->Bounds.Left, primary->Bounds.Top);
    board::InitBoardResources();
    board::CompleteBoardResources();
    upgrade_http_ = std::make_unique<TUpgradeHttp>(ProgramUpgradeOptions(SysConfig ? SysConfig->UpgradeUrl : QString()));
    BoardForm = new board::TBoardForm(this, *primary);
    BtnForm = new TBtnForm(this);
    endpoint_ = std::make_unique<bus::Endpoint>("FMTNavMainForm", "NavMainForm", false);
    endpoint_->SetMessageHandler(
        [this](bus::UINT msg, bus::WPARAM w, bus::LPARAM l) { return WndProc(msg, w, l); });
    AddTrayIcon();
    QTimer::singleShot(START_UP_DELAY_MS, this, [this] { StartUpStep(); });
}

TNavMainForm::~TNavMainForm() {
    endpoint_.reset();
    upgrade_http_.reset();
    delete BoardForm;
    BoardForm = nullptr;
    delete BtnForm;
    BtnForm = nullptr;
    tray_icon_.reset();
    NavMainForm = nullptr;
}

void TNavMainForm::StartUpStep() {
    if (!SkyloWindowExists()) {
        StartSkylo();
    }
    if (BtnForm != nullptr) {
        BtnForm->show();
    }
    StartVistrel();
    StartQorRoom();
    // Once, at start: the update service's version list.
    upgrade_http_->RequestVersionList();
}

void TNavMainForm::AddTrayIcon() {
    tray_icon_.reset();
    if (!tray_menu_) {
        tray_menu_ = std::make_unique<QMenu>();
        tray_menu_->addAction(QStringLiteral("关于..."), this, [this] { AboutMiClick(); });
        tray_menu_->addAction(QStringLiteral("退出"), this, [this] { ExitMiClick(); });
    }
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        platform::log::Warning("Orvel: no system tray on this desktop; going on without the tray icon");
        return;
    }
    tray_icon_ = std::make_unique<QSystemTrayIcon>(QIcon(QStringLiteral(":/rcdata/SHELL_ICON")));
    tray_icon_->setToolTip(QStringLiteral("Lumora"));
    connect(tray_icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        if (why == QSystemTrayIcon::Trigger) {
            TrayNotify(MOUSE_LEFT_DOWN);
        } else if (why == QSystemTrayIcon::DoubleClick) {
            TrayNotify(MOUSE_LEFT_DOUBLE);
        } else if (why == QSystemTrayIcon::Context) {
            TrayNotify(MOUSE_RIGHT_DOWN);
        }
    });
    tray_icon_->show();
}

void TNavMainForm::TrayNotify(bus::LPARAM mouse_message) {
    if (mouse_message != MOUSE_LEFT_DOWN && mouse_message != MOUSE_LEFT_DOUBLE && mouse_message != MOUSE_RIGHT_DOWN) {
        return;
    }
    activateWindow();
    if (mouse_message == MOUSE_RIGHT_DOWN && tray_menu_) {
        tray_menu_->popup(TrayMenuPosition(QCursor::pos(), GetPrimaryDisplay()->Scale));
    }
}

void TNavMainForm::AboutMiClick() {
    auto* box = new TAboutForm();
    AboutForm = box;
    box->show();
}

void TNavMainForm::ExitMiClick() {
    if (!EndCompanions()) {
        return;  // QorRoom did not answer: the exit is abandoned
    }
    close();
    QCoreApplication::quit();
}

}  // namespace shell
