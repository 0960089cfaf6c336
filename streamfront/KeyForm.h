#pragma once
// The projection-code window. It exists, hidden, from start so that the main form can write the code
// into it; what it shows comes with the receiver's identity.

#include <QWidget>

namespace streamfront {

class TKeyForm : public QWidget {
  public:
    explicit TKeyForm(QWidget* owner = nullptr);
};

// The two forms of the program, set by WinMain while they exist.
class TSkyloForm;
extern TSkyloForm* SkyloForm;
extern TKeyForm* KeyForm;

}  // namespace streamfront
