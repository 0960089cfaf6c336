#pragma once
// An image of a form design: draws its picture stretched over its bounds and reports the pointer to the
// handlers bound to it, in its own coordinates. Without any handler it takes no input (no hit test), so
// what lies below gets the pointer.

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <functional>

namespace kv {

class TImageControl : public QWidget {
  public:
    explicit TImageControl(QWidget* parent, QImage picture = QImage());

    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }

    // Button pressed or released, the buttons held, the point.
    using ButtonHandler = std::function<void(Qt::MouseButton, Qt::MouseButtons, QPointF)>;
    using MoveHandler = std::function<void(Qt::MouseButtons, QPointF)>;
    void SetOnMouseDown(ButtonHandler handler);
    void SetOnMouseUp(ButtonHandler handler);
    void SetOnMouseMove(MoveHandler handler);
    // A release over the image after a press on it; runs after the release handler.
    void SetOnClick(std::function<void()> handler);
    void SetOnMouseLeave(std::function<void()> handler);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void UpdateHitTest();

    QImage picture_;
    ButtonHandler on_mouse_down_;
    ButtonHandler on_mouse_up_;
    MoveHandler on_mouse_move_;
    std::function<void()> on_click_;
    std::function<void()> on_mouse_leave_;
    bool pressed_ = false;
};

}  // namespace kv
