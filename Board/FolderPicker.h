#pragma once
// The folder picker the board asks where to save its pages. Production shows Qt's directory dialog; tests
// answer with a picker of their own.

#include <QString>

class QWidget;

namespace board {

class FolderPicker {
  public:
    virtual ~FolderPicker() = default;
    // Asks for a folder under root, starting at folder; on true, folder holds the chosen one.
    virtual bool SelectDirectory(const QString& caption, const QString& root, QString& folder) = 0;
};

// Qt's directory dialog over the given parent.
class DirectoryDialogPicker : public FolderPicker {
  public:
    explicit DirectoryDialogPicker(QWidget* parent) : parent_(parent) {}
    bool SelectDirectory(const QString& caption, const QString& root, QString& folder) override;

  private:
    QWidget* parent_ = nullptr;
};

}  // namespace board
