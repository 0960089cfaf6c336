#pragma once
// The return button: a frameless, stay-on-top tool window "外部导航条窗口" over a teaching screen whose only
// visible and clickable part is BarLayout, a 92 x 92 picture button at that screen's right edge. A click
// releases the popped-out window of both screens; the next scan pass sends it back and hides the button.
// While the button is hidden the form shows nothing and lets every click through (an empty shape).

#include <QWidget>

class QLabel;

namespace kv {

class TReturnForm : public QWidget {
  public:
    explicit TReturnForm(QWidget* owner = nullptr);
    ~TReturnForm() override;

    // Sets both containers' FreeWin to none.
    void BarImgClick();
    void SetBarVisible(bool visible);
    void PlaceBar(const QRect& bounds);

    QWidget* BarLayout = nullptr;
    QLabel* BarImg = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void UpdateShape();
};

// The one instance; null before start-up's start step and after its destruction.
extern TReturnForm* ReturnForm;

}  // namespace kv
