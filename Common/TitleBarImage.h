#pragma once
// One of the pictures in a dialog's title bar (close, maximise, minimise, restore). It shows its current
// bitmap, fades to its hover picture while the pointer is over it, and has a second animation to the pressed
// picture that its form starts on a press. Click, press and release go to the form's handlers with the image
// as sender.

#include <QImage>
#include <QWidget>

#include <functional>

#include "Common/BitmapAnimation.h"
#include "Common/DialogPictures.h"

namespace common {

class TitleBarImage : public QWidget {
  public:
    using Handler = std::function<void(QObject* sender)>;

    // The two animations take the names the form gives (hover first, press second).
    TitleBarImage(QWidget* parent, const pictures::ImageStates& states, const QString& hover_animation_name,
                  const QString& press_animation_name);

    const QImage& Bitmap() const { return bitmap_; }
    void SetBitmap(const QImage& bitmap);
    BitmapAnimation* HoverAnimation() { return &hover_animation_; }
    BitmapAnimation* PressAnimation() { return &press_animation_; }
    bool IsMouseOver() const { return is_mouse_over_; }

    void SetOnClick(Handler handler) { on_click_ = std::move(handler); }
    void SetOnMouseDown(Handler handler) { on_mouse_down_ = std::move(handler); }
    void SetOnMouseUp(Handler handler) { on_mouse_up_ = std::move(handler); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void SetMouseOver(bool is_mouse_over);

    QImage bitmap_;
    BitmapAnimation hover_animation_;
    BitmapAnimation press_animation_;
    bool is_mouse_over_ = false;
    bool is_pressed_ = false;
    Handler on_click_;
    Handler on_mouse_down_;
    Handler on_mouse_up_;
};

}  // namespace common
