#include "room/RoomMainForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include "Common/ModalResult.h"
#include "platform/bus/Bus.h"
#include "platform/process/ProgramFiles.h"
#include "room/Dialogs.h"
#include "room/DisplayList.h"
#include "room/SysConfig.h"
#include "room/SysConfigForm.h"
#include "room/Utils.h"

namespace room {

TRoomMainForm* RoomMainForm = nullptr;
std::optional<platform::process::ProcessHandle> SkyloProcess;

namespace {

constexpr int kSkyloStartDelayMs = 500;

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
    if (!LoadSettings()) {
        terminate_requested_ = true;
        // Ends the program as soon as its event loop runs.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    const TRect area = GetDisplayWorkArea(GetPrimaryDisplay());
    setGeometry(area.Left, area.Top, area.Width(), area.Height());
    if (platform::bus::FindWindow("FMTSkyloForm", "") == platform::bus::kNoWindow)
        QTimer::singleShot(kSkyloStartDelayMs, this, [this] { StartStreamingProgram(); });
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
    QWidget::closeEvent(event);
    QCoreApplication::quit();
}

}  // namespace room
