#include "Kv/ImageControl.h"

#include <QMouseEvent>
#include <QPainter>

namespace kv {

TImageControl::TImageControl(QWidget* parent, QImage picture) : QWidget(parent), picture_(std::move(picture)) {
    UpdateHitTest();
}

void TImageControl::SetPicture(const QImage& picture) {
    if (picture.cacheKey() == picture_.cacheKey()) {
        return;
    }
    picture_ = picture;
    update();
}

void TImageControl::SetOnMouseDown(ButtonHandler handler) {
    on_mouse_down_ = std::move(handler);
    UpdateHitTest();
}

void TImageControl::SetOnMouseUp(ButtonHandler handler) {
    on_mouse_up_ = std::move(handler);
    UpdateHitTest();
}

void TImageControl::SetOnMouseMove(MoveHandler handler) {
    on_mouse_move_ = std::move(handler);
    UpdateHitTest();
}

void TImageControl::SetOnClick(std::function<void()> handler) {
    on_click_ = std::move(handler);
    UpdateHitTest();
}

void TImageControl::SetOnMouseLeave(std::function<void()> handler) {
    on_mouse_leave_ = std::move(handler);
}

void TImageControl::UpdateHitTest() {
    const bool hit_test = on_mouse_down_ || on_mouse_up_ || on_mouse_move_ || on_click_;
    setAttribute(Qt::WA_TransparentForMouseEvents, !hit_test);
    setMouseTracking(static_cast<bool>(on_mouse_move_));
}

void TImageControl::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), picture_);
}

void TImageControl::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    if (on_mouse_down_) {
        on_mouse_down_(event->button(), event->buttons(), event->position());
    }
}

void TImageControl::mouseMoveEvent(QMouseEvent* event) {
    if (on_mouse_move_) {
        on_mouse_move_(event->buttons(), event->position());
    }
}

void TImageControl::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (on_mouse_up_) {
        on_mouse_up_(event->button(), event->buttons(), event->position());
    }
    // The click may take the image's own form away: it is deleted later, from the event loop.
    if (click && on_click_) {
        on_click_();
    }
}

void TImageControl::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (on_mouse_leave_) {
        on_mouse_leave_();
    }
}

}  // namespace kv
