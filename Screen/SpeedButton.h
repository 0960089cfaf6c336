#pragma once
// The form framework's speed button as the screen-control dialog uses it: it stays pressed when clicked, and
// pressing a button releases every other button of the same window that carries the same group name. A
// click toggles the pressed state first and then reports the click, so handlers see the new state.

#include <QString>
#include <QToolButton>

namespace screen {

class TSpeedButton : public QToolButton {
  public:
    explicit TSpeedButton(QWidget* parent);

    bool IsPressed() const { return isChecked(); }
    void SetPressed(bool pressed) { setChecked(pressed); }

    // Empty: the button toggles on its own.
    QString GroupName;
    // Free for the owner: the dialog keeps the group number here (0 for the main screen).
    int Tag = 0;

  protected:
    void nextCheckState() override;
};

}  // namespace screen
