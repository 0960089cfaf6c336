#include "Screen/SpeedButton.h"

namespace screen {

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
}

void TSpeedButton::nextCheckState() {
    setChecked(!isChecked());
    if (!isChecked() || GroupName.isEmpty()) {
        return;
    }
    for (QToolButton* button : window()->findChildren<QToolButton*>()) {
        auto* other = dynamic_cast<TSpeedButton*>(button);
        if (other != nullptr && other != this && other->GroupName == GroupName) {
            other->setChecked(false);
        }
    }
}

}  // namespace screen
