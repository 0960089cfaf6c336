#include "Kv/NavDesktop.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QThread>
#include <memory>

#include "Common/ModalResult.h"
#include "Common/NvDialog.h"
#include "Kv/KvMainForm.h"
#include "Kv/SelectMicForm.h"
#include "platform/paths/RemovableDrives.h"

namespace kv {

QString WithoutTrailingSlash(const QString& path) {
    if (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        return path.chopped(1);
    }
    return path;
}

QString BrowseForFolder(const QString& title, QWidget* owner) {
    return WithoutTrailingSlash(QFileDialog::getExistingDirectory(owner, title));
}

QString OpenStartFolder(const NavDesktop& desktop) {
    if (const auto drive = platform::paths::FirstRemovableMountPoint(desktop.mount_table, desktop.sysfs)) {
        return QString::fromStdString(*drive);
    }
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

NavDesktop RealNavDesktop() {
    NavDesktop desktop;
    desktop.open_file = [](QWidget* owner, const QString& start_folder) {
        QFileDialog dialog(owner, QString(), start_folder);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // The label "All files(*.*)" over the pattern "*": "*.*" would hide names without a dot.
        dialog.setNameFilter(QStringLiteral("All files(*.*) (*)"));
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    desktop.choose_folder = [](const QString& title, QWidget* owner) { return BrowseForFolder(title, owner); };
    desktop.choose_mic = [](QWidget* owner) {
        TSelectMicForm form(owner);
        return form.ChooseMic();
    };
    desktop.confirm = [](QWidget* owner, const QString& text) {
        return common::NvShowDialog(owner, text, common::kDialogTypeConfirm,
                                    common::MsgDlgButtons({common::mbYes, common::mbNo}), common::mbYes);
    };
    desktop.ask = [](const QString& text) {
        return QMessageBox::information(nullptr, QString(), text, QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::Yes) == QMessageBox::Yes
                   ? common::mrYes
                   : common::mrNo;
    };
    desktop.show_modal = [](QDialog& about) { about.exec(); };
    desktop.start_room = [] {
        if (KvMainForm != nullptr) {
            KvMainForm->StartQorRoom();
        }
    };
    desktop.pause = [](int ms) {
        QThread::msleep(static_cast<unsigned long>(ms));
        QCoreApplication::processEvents();
    };
    return desktop;
}

}  // namespace kv
