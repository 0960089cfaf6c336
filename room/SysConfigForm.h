#pragma once
// QorRoom's first-run settings dialog: central server, school and classroom numbers, classroom address,
// group screens, video sources, icon margins, two switches and the students' screenshot permission. OK
// builds SysConfig from the controls and closes with 1; Cancel or the close box give 2.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace room {

class TSysConfigForm : public QDialog {
  public:
    explicit TSysConfigForm(QWidget* owner);
    ~TSysConfigForm() override;

    // Validates, then builds SysConfig; a number that does not convert throws with SysConfig partly filled.
    void OkBtnClick();
    void reject() override;

    static constexpr int kVideoRows = 5;

    QLabel* Label6 = nullptr;
    QLineEdit* SchoolIdEdit = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* HostEdit = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* RoomIdEdit = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* RoomIpEdit = nullptr;
    QLabel* Label3 = nullptr;
    QRadioButton* HasTeamRbtn = nullptr;
    QRadioButton* NotAllowRbtn = nullptr;
    QLabel* Label4 = nullptr;
    QTableWidget* VideoGrid = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* MarginRightEdit = nullptr;
    QLineEdit* MarginBottomEdit = nullptr;
    QCheckBox* IsCloudPwdCbox = nullptr;
    QCheckBox* AllowHideCbox = nullptr;
    QGroupBox* SssBox = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* AllowScreenRbtn = nullptr;
    QGroupBox* SsvBox = nullptr;
    QRadioButton* AllowChangeRbtn = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void OkBtnClicked();
};

extern TSysConfigForm* SysConfigForm;

}  // namespace room
