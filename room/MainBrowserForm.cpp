#include "room/MainBrowserForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMessageAuthenticationCode>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

#include "platform/bus/Bus.h"
#include "platform/paths/Paths.h"
#include "room/BrowserEngine.h"
#include "room/LessonState.h"
#include "room/QorSchemeHandler.h"
#include "room/RoomMainForm.h"
#include "room/SysConfig.h"
#include "room/Utils.h"

namespace room {

TMainBrowserForm* MainBrowserForm = nullptr;

namespace {

constexpr int kStripWidth = 60;
constexpr int kStepDelayMs = 100;
// A public constant that ties the identifier to this application; not a secret.
constexpr char kEigenApplicationId[] = "Selvara.QorRoom.eigen.v1";

}  // namespace

QString LoginUrl(const QString& host, qint64 room_id, const QString& room_ip, const QString& eigen,
                 const QString& version, bool has_team) {
    QString url = host + QStringLiteral("login?roomId=") + QString::number(room_id) + QStringLiteral("&ip=") + room_ip +
                  QStringLiteral("&eigen=") + eigen + QStringLiteral("&ver=") + version;
    if (has_team)
        url += QStringLiteral("&seq=0");
    return url;
}

QString MachineEigen() {
    QByteArray id;
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            id = file.readAll().trimmed();
            if (!id.isEmpty())
                break;
        }
    }
    const QByteArray digest =
        QMessageAuthenticationCode::hash(id, QByteArray(kEigenApplicationId), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(16).toHex());
}

QString ScriptQuoted(const QString& text) {
    QString quoted;
    for (const QChar character : text) {
        if (character == QLatin1Char('\\') || character == QLatin1Char('\''))
            quoted += QLatin1Char('\\') + character;
        else if (character == QLatin1Char('\r'))
            quoted += QStringLiteral("\\r");
        else if (character == QLatin1Char('\n'))
            quoted += QStringLiteral("\\n");
        else
            quoted += character;
    }
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

TMainBrowserForm::TMainBrowserForm(QWidget* owner) : TBrowserForm(owner, QString()) {
    setObjectName(QStringLiteral("MainBrowserForm"));
    resize(1280, 728);
    LeftLayout = new QWidget(BkgRect);
    LeftLayout->setObjectName(QStringLiteral("LeftLayout"));
    LeftLayout->hide();
    // No minimise button in this window.
    TitleButtons[2]->setEnabled(false);
    TitleButtons[2]->hide();
    MainBrowserForm = this;
    ClassroomPage = this;
}

TMainBrowserForm::~TMainBrowserForm() {
    if (ClassroomPage == this)
        ClassroomPage = nullptr;
    if (MainBrowserForm == this)
        MainBrowserForm = nullptr;
}

int TMainBrowserForm::LeftStripWidth() const {
    return LeftLayout && !LeftLayout->isHidden() ? kStripWidth : 0;
}

void TMainBrowserForm::PageCreated(QWebEnginePage* page) {
    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString& title) { setWindowTitle(title); });
    connect(page, &QWebEnginePage::loadingChanged, this, [](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            DebugOutput("End %d\n", 200);
        else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            DebugOutput("Error %d\t%s\t%s\n", info.errorCode(), info.errorString().toUtf8().constData(),
                        info.url().toString().toUtf8().constData());
    });
}

void TMainBrowserForm::resizeEvent(QResizeEvent* event) {
    TBrowserForm::resizeEvent(event);
    PlaceStrip();
}

void TMainBrowserForm::PlaceStrip() {
    LeftLayout->setGeometry(0, 0, kStripWidth, BkgRect->height());
    LayOut();
}

void TMainBrowserForm::showEvent(QShowEvent* event) {
    TBrowserForm::showEvent(event);
    LeftLayout->setVisible(AppStatus == 2);
    TitleRect->show();
    PlaceStrip();
    if (AppStatus == 0)
        QTimer::singleShot(kStepDelayMs, this, [this] { OpenLoginPage(); });
}

void TMainBrowserForm::OpenLoginPage() {
    const QRect room = RoomMainForm ? RoomMainForm->geometry() : QRect(QPoint(0, 0), size());
    const int width = this->width();
    const int height = this->height();
    setGeometry(room.left() + std::max((room.width() - width) / 2, 0), room.top() + std::max((room.height() - height) / 2, 0),
                std::min(room.width(), width), std::min(room.height(), height));
    WebRect();
    // A malformed version note of ours ends the step: nothing is loaded.
    QString version;
    try {
        GetFileVersionText(QString::fromStdString(platform::paths::ProgramFile()), version);
    } catch (const common::Exception&) {
        return;
    }
    if (!SysConfig)
        return;
    // The page's `Qor` object, once per run, for pages of the settings' host.
    static const bool bridged = [] {
        InstallQorBridge(RoomProfile(), SysConfig->host,
                         std::filesystem::path(GetAppPath().toStdString()) / "QorSubProcess");
        return true;
    }();
    (void)bridged;
    LoadUrl(LoginUrl(SysConfig->host, SysConfig->roomId, SysConfig->roomIp, MachineEigen(), version,
                     SysConfig->hasTeam));
}

void TMainBrowserForm::UpdateStatus() {
    LeftLayout->setVisible(AppStatus == 2);
    TitleRect->show();
    QTimer::singleShot(kStepDelayMs, this, [this] { PlaceStrip(); });
}

void TMainBrowserForm::RequestClose() {
    CloseRequested = true;
    close();
}

void TMainBrowserForm::CloseQuery(QCloseEvent* event) {
    if (!InClass) {
        BaseCloseQuery(event);
        if (platform::bus::FindWindow("FMTNavMainForm", "") == platform::bus::kNoWindow &&
            platform::bus::FindWindow("FMTKvMainForm", "") == platform::bus::kNoWindow && RoomMainForm)
            RoomMainForm->close();
        return;
    }
    if (ExitFlag) {
        BaseCloseQuery(event);
        return;
    }
    event->ignore();
    if (CloseRequested) {
        CloseRequested = false;
        if (RoomMainForm)
            RoomMainForm->SetDockMode(1);
        return;
    }
    RunPageFunction(QStringLiteral("onClose()"));
}

void TMainBrowserForm::RunPageFunction(const QString& script) {
    if (QWebEnginePage* page = Page())
        page->runJavaScript(script);
}

void TMainBrowserForm::NotifyLiveStatus(int type, int code, const QString& message) {
    RunPageFunction(QStringLiteral("onLiveStatusChange(%1, %2,%3)").arg(type).arg(code).arg(ScriptQuoted(message)));
}

void TMainBrowserForm::NotifyPptStatus(int state) {
    RunPageFunction(QStringLiteral("onPPTStatusChange(%1)").arg(state));
}

}  // namespace room
