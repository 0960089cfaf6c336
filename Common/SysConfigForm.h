#pragma once
// The first-run settings dialog: which displays are teaching displays, standard or simple mode, and whether
// group screens may log in. OK builds the program's settings object from the choices and writes "KvSys.bin";
// Cancel or the close box leaves without a file (start-up then ends the program).

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace common {

class TSysConfigForm : public QDialog {
  public:
    // Fills MonitorBox with one row per monitor of the desktop.
    explicit TSysConfigForm(QWidget* owner);
    ~TSysConfigForm() override;

    // Builds SysConfig from the choices, writes it next to the program and closes with OK. Throws when the
    // file cannot be written; SysConfig then already holds the new object and the dialog stays open.
    void OkBtnClick();
    void SimpleBoxChange();

    // Closing other than by OK gives the modal result cancel.
    void reject() override;

    // The detail text of a row ("L:<left> T:<top>"), kept under this role of its item.
    static constexpr int kDetailRole = Qt::UserRole + 1;

    QListWidget* MonitorBox = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* HasTeamBox = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QCheckBox* SimpleBox = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void FillMonitorBox();
    void OkBtnClicked();
};

// The one first-run dialog while it exists; start-up creates and owns it.
extern TSysConfigForm* SysConfigForm;

}  // namespace common
