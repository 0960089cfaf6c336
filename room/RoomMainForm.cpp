#include "room/RoomMainForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <optional>

#include "Common/ModalResult.h"
#include "platform/bus/Bus.h"
#include "platform/bus/QtBus.h"
#include "platform/log/Log.h"
#include "platform/process/ProgramFiles.h"
#include "room/Dialogs.h"
#include "room/DisplayList.h"
#include "room/JsonInt.h"
#include "room/LessonState.h"
#include "room/PageWindow.h"
#include "room/RoomCommands.h"
#include "room/SysConfig.h"
#include "room/SysConfigForm.h"
#include "room/Utils.h"

namespace room {

TRoomMainForm* RoomMainForm = nullptr;
std::optional<platform::process::ProcessHandle> SkyloProcess;

namespace {

constexpr int kSkyloStartDelayMs = 500;

using platform::bus::LPARAM;
using platform::bus::LRESULT;
using platform::bus::WPARAM;

void ShowNoStreamingProgram() {
    ShowDialog(QStringLiteral("没有找到直播&投屏模块，请与技术人员联系！"), common::kDialogTypeError,
               common::MsgDlgButtons({common::mbOK}), common::mbOK);
}

}  // namespace

TRoomMainForm::TRoomMainForm(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    setObjectName(QStringLiteral("RoomMainForm"));
    setWindowTitle(QStringLiteral("RoomMainForm"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The overlay never takes the focus from the window the teacher works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    BkgRect = new QWidget(this);
    BkgRect->setObjectName(QStringLiteral("BkgRect"));
    BkgRect->hide();
    CreateToolBar();
    CreateSignCodeBox();
    CreateShape();
    if (!LoadSettings()) {
        terminate_requested_ = true;
        // Ends the program as soon as its event loop runs.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    const TRect area = GetDisplayWorkArea(GetPrimaryDisplay());
    setGeometry(area.Left, area.Top, area.Width(), area.Height());
    BkgRect->hide();
    CreateEndpoint();
    if (platform::bus::FindWindow("FMTSkyloForm", "") == platform::bus::kNoWindow)
        QTimer::singleShot(kSkyloStartDelayMs, this, [this] { StartStreamingProgram(); });
}

TRoomMainForm::~TRoomMainForm() {
    endpoint_.reset();
}

void TRoomMainForm::CreateEndpoint() {
    endpoint_ = std::make_unique<platform::bus::Endpoint>(kRoomFormClass, kRoomFormCaption);
    endpoint_->SetMessageHandler(
        [this](platform::bus::UINT msg, WPARAM w_param, LPARAM l_param) { return WndProc(msg, w_param, l_param); });
    endpoint_->SetCopyDataHandler([this](WPARAM w_param, platform::bus::ULONG_PTR, std::span<const std::uint8_t> bytes) {
        return CopyData(w_param, bytes);
    });
}

platform::bus::HWND TRoomMainForm::Handle() const {
    return endpoint_ ? endpoint_->Handle() : platform::bus::kNoWindow;
}

LRESULT TRoomMainForm::WndProc(platform::bus::UINT msg, WPARAM w_param, LPARAM l_param) {
    // Nothing may leave a handler through the bus or the event loop.
    try {
        if (msg == WM_ROOM_CMD)
            return Command(w_param, l_param);
    } catch (const std::exception& error) {
        platform::log::Writef(platform::log::Level::Error, "room command %lu failed: %s",
                              static_cast<unsigned long>(w_param), error.what());
    }
    return 0;
}

LRESULT TRoomMainForm::Command(WPARAM command, LPARAM argument) {
    if (command == ROOM_CMD_CLOSE_BROWSER && argument == 0) {
        CloseBrowser();
        return 1;
    }
    if (command == ROOM_CMD_APP_STATUS && argument == ROOM_EXIT_REQUEST)
        return ExitRequest();
    if (command == ROOM_CMD_LESSON_STATE) {
        if (AppStatus < 2)
            return ROOM_LESSON_NONE;
        return DockMode != 0 ? ROOM_LESSON_BAR_SHOWN : ROOM_LESSON_BAR_AWAY;
    }
    if (command == ROOM_CMD_APP_STATUS) {
        AppStatusChanged(static_cast<int>(argument));
        return 0;
    }
    if (command == ROOM_CMD_MENU_SELECT) {
        SelectedItem = static_cast<int>(argument) + 1;
        RepaintBar();
    } else if (command == ROOM_CMD_CLEAR_BARRAGE) {
        ClearBarrage();
    } else if (command == ROOM_CMD_REMIND) {
        RemindCount = static_cast<int>(argument);
    } else if (command == ROOM_CMD_SHOW && argument == ROOM_SHOW_CLASS) {
        SetDockMode(2);
    }
    return 0;
}

LRESULT TRoomMainForm::ExitRequest() {
    raise();
    activateWindow();
    // The question's loop keeps serving the bus, so other commands (an exit among them) may nest here.
    if (AppStatus != 0 &&
        ShowDialog(QStringLiteral("当前正在上课，是否要下课并退出？"), common::kDialogTypeConfirm,
                   common::MsgDlgButtons({common::mbYes, common::mbNo}), common::mbYes) != 6)
        return 0;
    ExitFlag = true;
    close();
    return 1;
}

void TRoomMainForm::AppStatusChanged(int status) {
    if (status == AppStatus)
        return;
    AppStatus = status;
    if (!InClass && status >= 2) {
        InClass = true;
        SlideShowFound = false;
    } else if (InClass && status <= 0) {
        InClass = false;
        SetLiveInfo(QString());
    }
    BkgRect->setVisible(InClass && !PageVisible());
    UpdatePageStatus();
}

LRESULT TRoomMainForm::CopyData(WPARAM command, std::span<const std::uint8_t> bytes) {
    try {
        switch (command) {
            case ROOM_COPY_GET_LIVE_INFO: {
                // The block is QorRoom's own copy: the answer stays here, at most as long as the block.
                LiveInfoBlock.assign(bytes.begin(), bytes.end());
                const std::vector<std::uint8_t> answer = platform::bus::EncodeQString(GetLiveInfo());
                const std::size_t written = std::min(answer.size(), LiveInfoBlock.size());
                std::copy_n(answer.begin(), written, LiveInfoBlock.begin());
                LiveInfoBlock.resize(written);
                break;
            }
            case ROOM_COPY_SET_LIVE_INFO:
                SetLiveInfo(platform::bus::DecodeQString(bytes));
                break;
            case ROOM_COPY_ADD_BARRAGE:
                AddBarrage(platform::bus::DecodeQString(bytes));
                break;
            case ROOM_COPY_LIVE_RESULT:
                LiveResult(platform::bus::DecodeQString(bytes));
                break;
            case ROOM_COPY_SIGN_CODE:
                ShowSignCode(platform::bus::DecodeQString(bytes));
                break;
            default:
                break;
        }
    } catch (const std::exception& error) {
        platform::log::Writef(platform::log::Level::Error, "room copy data %lu failed: %s",
                              static_cast<unsigned long>(command), error.what());
    }
    return 0;
}

void TRoomMainForm::LiveResult(const QString& payload) {
    DebugOutput("Live SendResult2\n");
    const QJsonDocument document = QJsonDocument::fromJson(payload.toUtf8());
    const QJsonObject object = document.object();
    const std::optional<int> type = JsonInt(object.value(QStringLiteral("Type")));
    const std::optional<int> code = JsonInt(object.value(QStringLiteral("Code")));
    const QJsonValue msg = object.value(QStringLiteral("Msg"));
    if (!document.isObject() || !type || !code || !msg.isString()) {
        platform::log::Writef(platform::log::Level::Debug, "live result ignored: %s", payload.toUtf8().constData());
        return;
    }
    NotifyLiveStatus(*type, *code, msg.toString());
    ApplyLiveResult(*type, *code, msg.toString());
}

PageWindow* ClassroomPage = nullptr;

void TRoomMainForm::CloseBrowser() {
    if (ClassroomPage)
        ClassroomPage->RequestClose();
}
void TRoomMainForm::UpdatePageStatus() {
    if (ClassroomPage)
        ClassroomPage->UpdateStatus();
}
void TRoomMainForm::NotifyLiveStatus(int type, int code, const QString& msg) {
    if (ClassroomPage)
        ClassroomPage->NotifyLiveStatus(type, code, msg);
}
bool TRoomMainForm::PageVisible() const {
    return ClassroomPage && ClassroomPage->IsShown();
}

bool TRoomMainForm::LoadSettings() {
    const QString path = GetAppPath() + QString::fromLatin1(SYS_CONFIG_FILE_NAME);
    if (QFile::exists(path)) {
        SysConfig = std::make_unique<TSysConfig>(path);
        return true;
    }
    auto dialog = std::make_unique<TSysConfigForm>(this);
    SysConfigForm = dialog.get();
    if (dialog->exec() != common::mrOk)
        return false;
    SysConfig->SaveToFile(path);
    return true;
}

bool TRoomMainForm::StartStreamingProgram() {
    const std::filesystem::path folder = GetAppPath().toStdString();
    if (!platform::process::ProgramExistsIn(folder, "Skylo.exe")) {
        ShowNoStreamingProgram();
        return false;
    }
    SkyloProcess = platform::process::Start(platform::process::ProgramPathIn(folder, "Skylo.exe"), folder);
    if (SkyloProcess && SkyloProcess->IsValid())
        return true;
    ShowNoStreamingProgram();
    return false;
}

void TRoomMainForm::closeEvent(QCloseEvent* event) {
    FormClose();
    QWidget::closeEvent(event);
    QCoreApplication::quit();
}

}  // namespace room
