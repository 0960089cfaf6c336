#pragma once
// The projection-code window "Lumora投屏": the code large on a panel, shaped by the panel's outline,
// above other windows and with a task-bar entry. Dragged by its background; its close picture asks the
// main form (CloseImageClick).

#include <QLabel>
#include <QWidget>

namespace streamfront {

class TKeyForm : public QWidget {
  public:
    explicit TKeyForm(QWidget* owner = nullptr);

    void SetCode(const QString& code);
    QString Code() const { return KeyLabel->text(); }
    // The close picture's click, as the user makes it.
    void ClickClose();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BkgImageMouseDown();

    QWidget* BkgLayout = nullptr;
    QLabel* BkgImage = nullptr;
    QLabel* KeyLabel = nullptr;
    QLabel* CloseImage = nullptr;
};

// The two forms of the program, set by WinMain while they exist.
class TSkyloForm;
extern TSkyloForm* SkyloForm;
extern TKeyForm* KeyForm;

}  // namespace streamfront
