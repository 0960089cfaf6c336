#pragma once
// The program's own message box over the borderless base form: an icon for the kind of message, a title word,
// the text and a row of buttons with Chinese captions. NvShowDialog shows it modally and returns the pressed
// button's modal result; a dialog built with a result callback reports the button to it after it has gone,
// and SetAutoClose counts down on the rightmost button and then closes the dialog.
// QorRoom shows the same dialog without owner: NvShowDialog(nullptr, ...).

#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "Common/BaseForm.h"
#include "Common/FormTimer.h"

class QLabel;
class QPushButton;

namespace common {

// The framework's twelve message-dialog buttons; a set has bit i for index i.
enum TMsgDlgBtn : int {
    mbYes = 0,
    mbNo = 1,
    mbOK = 2,
    mbCancel = 3,
    mbAbort = 4,
    mbRetry = 5,
    mbIgnore = 6,
    mbAll = 7,
    mbNoToAll = 8,
    mbYesToAll = 9,
    mbHelp = 10,
    mbClose = 11,
};
inline constexpr int kMsgDlgButtonCount = 12;
using TMsgDlgButtons = std::uint16_t;

constexpr TMsgDlgButtons MsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
    TMsgDlgButtons set = 0;
    for (TMsgDlgBtn button : buttons) {
        set = static_cast<TMsgDlgButtons>(set | (1u << button));
    }
    return set;
}

// The caption ("是[&Y]", ...) and modal result of a button index 0..11.
QString MsgDlgButtonCaption(TMsgDlgBtn button);
int MsgDlgButtonResult(TMsgDlgBtn button);

// Message types: 1 error, 2 confirm, 3 information; others keep the design's icon and caption.
inline constexpr int kDialogTypeError = 1;
inline constexpr int kDialogTypeConfirm = 2;
inline constexpr int kDialogTypeInfo = 3;

using DialogResultCallback = std::function<void(int modal_result)>;

class TNvDialog : public TBaseForm {
  public:
    // Throws EResNotFound when the type's icon is missing from the program's pictures.
    TNvDialog(QWidget* owner, const QString& text, int type, TMsgDlgButtons buttons,
              TMsgDlgBtn default_button, DialogResultCallback callback = {});

    // Starts (seconds > 0) or stops the countdown shown on the rightmost button.
    void SetAutoClose(int seconds);

    void BtnClick(QObject* sender);
    void CloseTimerTimer();

    // The created buttons in creation order, the rightmost first; the dialog owns them.
    const std::vector<QPushButton*>& Buttons() const { return buttons_; }

    QWidget* BottomRect = nullptr;
    QLabel* MsgLabel = nullptr;
    QLabel* TypeImg = nullptr;
    FormTimer CloseTimer;

  protected:
    void LayOutParts() override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void AddButton(TMsgDlgBtn button, TMsgDlgBtn default_button, int x);
    void ShowCountdown(int seconds_left);

    DialogResultCallback callback_;
    std::vector<QPushButton*> buttons_;
    int elapsed_ticks_ = 0;
    int auto_close_seconds_ = 0;
    QString first_button_caption_;
};

// Shows the dialog modally (without callback) and returns the pressed button's modal result, or 2 (cancel)
// when it was closed otherwise. The dialog frees itself.
int NvShowDialog(QWidget* owner, const QString& text, int type, TMsgDlgButtons buttons,
                 TMsgDlgBtn default_button);

}  // namespace common
