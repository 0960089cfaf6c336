#include "Common/TitleBarImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace common {

TitleBarImage::TitleBarImage(QWidget* parent, const pictures::ImageStates& states,
                             const QString& hover_animation_name, const QString& press_animation_name)
    : QWidget(parent),
      bitmap_(states.normal),
      hover_animation_(this, [this](const QImage& bitmap) { SetBitmap(bitmap); }),
      press_animation_(this, [this](const QImage& bitmap) { SetBitmap(bitmap); }) {
    hover_animation_.setObjectName(hover_animation_name);
    hover_animation_.SetBitmaps(states.normal, states.hover);
    press_animation_.setObjectName(press_animation_name);
    press_animation_.SetBitmaps(states.hover, states.pressed);
    resize(36, 36);
}

void TitleBarImage::SetBitmap(const QImage& bitmap) {
    bitmap_ = bitmap;
    update();
}

void TitleBarImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), bitmap_);
}

void TitleBarImage::enterEvent(QEnterEvent*) {
    SetMouseOver(true);
}

void TitleBarImage::leaveEvent(QEvent*) {
    SetMouseOver(false);
}

// The hover animation's triggers: forward when the pointer comes, backward when it goes.
void TitleBarImage::SetMouseOver(bool is_mouse_over) {
    if (is_mouse_over_ == is_mouse_over) {
        return;
    }
    is_mouse_over_ = is_mouse_over;
    hover_animation_.SetInverse(!is_mouse_over);
    hover_animation_.Start();
}

void TitleBarImage::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    is_pressed_ = true;
    if (on_mouse_down_) {
        on_mouse_down_(this);
    }
}

void TitleBarImage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !is_pressed_) {
        return;
    }
    is_pressed_ = false;
    const bool released_inside = rect().contains(event->position().toPoint());
    QPointer<TitleBarImage> alive(this);
    if (on_mouse_up_) {
        on_mouse_up_(this);
    }
    if (alive && released_inside && on_click_) {
        on_click_(this);
    }
}

}  // namespace common
