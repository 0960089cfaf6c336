#include "subprocess/FolderDialog.h"

#include <QFileDialog>
#include <QWindow>
#include <memory>

namespace subprocess {

std::optional<QString> ShowFolderDialog(platform::x11::WindowId owner) {
    QFileDialog dialog;
    dialog.setWindowTitle(QStringLiteral("选择目录"));
    dialog.setFileMode(QFileDialog::Directory);
    // Qt's own dialog has the line to type a path into.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.winId();
    const std::unique_ptr<QWindow> page(QWindow::fromWinId(owner));
    if (dialog.windowHandle() != nullptr)
        dialog.windowHandle()->setTransientParent(page.get());
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (dialog.windowHandle() != nullptr)
        dialog.windowHandle()->setTransientParent(nullptr);
    if (!chosen)
        return std::nullopt;
    return dialog.selectedFiles().front();
}

}  // namespace subprocess
