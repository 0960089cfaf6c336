#include "Board/FolderPicker.h"

#include <QFileDialog>

namespace board {

bool DirectoryDialogPicker::SelectDirectory(const QString& caption, const QString& root, QString& folder) {
    const QString start = folder.isEmpty() ? root : folder;
    const QString chosen = QFileDialog::getExistingDirectory(parent_, caption, start);
    if (chosen.isEmpty()) {
        return false;
    }
    folder = chosen;
    return true;
}

}  // namespace board
