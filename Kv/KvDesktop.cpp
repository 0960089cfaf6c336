#include "Kv/KvDesktop.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>
#include <memory>

#include "Common/ModalResult.h"
#include "Common/NvDialog.h"
#include "Common/SysConfigForm.h"

namespace kv {

namespace {

void PauseProcessingMessages(int ms) {
    QThread::msleep(static_cast<unsigned long>(ms));
    QCoreApplication::processEvents();
}

bool ShowFirstRunDialog() {
    auto dialog = std::make_unique<common::TSysConfigForm>(nullptr);
    common::SysConfigForm = dialog.get();
    const int result = dialog->exec();
    common::SysConfigForm = nullptr;
    return result == common::mrOk;
}

}  // namespace

KvDesktop RealDesktop() {
    KvDesktop desktop;
    desktop.message_box = [](const QString& text, const QString& caption) {
        QMessageBox::information(nullptr, caption, text);
    };
    desktop.first_run_dialog = ShowFirstRunDialog;
    desktop.error_dialog = [](const QString& text) {
        common::NvShowDialog(nullptr, text, common::kDialogTypeError, common::MsgDlgButtons({common::mbOK}),
                             common::mbOK);
    };
    desktop.pause = PauseProcessingMessages;
    return desktop;
}

}  // namespace kv
