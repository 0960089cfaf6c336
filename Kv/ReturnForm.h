#pragma once
// The return button's form: a borderless, transparent, stay-on-top tool window "外部导航条窗口" that floats
// the button over a teaching screen while a window is popped out there.

#include <QWidget>

namespace kv {

class TReturnForm : public QWidget {
  public:
    explicit TReturnForm(QWidget* owner = nullptr);
    ~TReturnForm() override;
};

// The one instance; null before start-up's start step and after its destruction.
extern TReturnForm* ReturnForm;

}  // namespace kv
