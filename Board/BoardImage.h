#pragma once
// A picture control of the board's tool bar and panels: it paints its bitmap unscaled from its top-left
// corner and reports clicks, presses and the pointer entering and leaving. A touch on it counts as a
// press and, when lifted over it, as a click, so the tool bar answers fingers as it answers the mouse.

#include <QImage>
#include <QWidget>

#include <functional>

namespace board {

class BoardImage : public QWidget {
  public:
    using Handler = std::function<void()>;

    BoardImage(QWidget* parent, const QString& name, const QRect& geometry, int tag);

    int Tag() const { return tag_; }
    const QImage& Bitmap() const { return bitmap_; }
    void SetBitmap(const QImage& bitmap);

    void SetOnClick(Handler handler) { on_click_ = std::move(handler); }
    void SetOnMouseDown(Handler handler) { on_mouse_down_ = std::move(handler); }
    void SetOnMouseEnter(Handler handler) { on_mouse_enter_ = std::move(handler); }
    void SetOnMouseLeave(Handler handler) { on_mouse_leave_ = std::move(handler); }

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    static void Run(const Handler& handler);
    void Press();
    void Release(bool inside);

    int tag_ = 0;
    QImage bitmap_;
    bool is_pressed_ = false;
    Handler on_click_;
    Handler on_mouse_down_;
    Handler on_mouse_enter_;
    Handler on_mouse_leave_;
};

}  // namespace board
