#pragma once
// The microphone chooser before a screen recording. The list is the suite's shared one
// (platform::audio::ListMicrophones), taken on first use and kept: its index is what Skylo receives.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;

namespace kv {

// The friendly names, read once for the life of the program.
const QStringList& GetMicNames();
// Tests only: the next GetMicNames reads the list anew.
void ForgetMicNames();

class TSelectMicForm : public QDialog {
  public:
    explicit TSelectMicForm(QWidget* owner);

    // The chosen index; -1 when there is no microphone or the dialog was not closed with OK. With one
    // microphone 0, without a dialog.
    int ChooseMic();

    QComboBox* MicsBox = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* Button2 = nullptr;
};

}  // namespace kv
