#include "Board/BoardImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>

namespace board {

BoardImage::BoardImage(QWidget* parent, const QString& name, const QRect& geometry, int tag)
    : QWidget(parent), tag_(tag) {
    setObjectName(name);
    setGeometry(geometry);
    setAttribute(Qt::WA_AcceptTouchEvents);
}

void BoardImage::SetBitmap(const QImage& bitmap) {
    bitmap_ = bitmap;
    update();
}

void BoardImage::Run(const Handler& handler) {
    if (handler) {
        handler();
    }
}

void BoardImage::Press() {
    is_pressed_ = true;
    Run(on_mouse_down_);
}

void BoardImage::Release(bool inside) {
    const bool was_pressed = is_pressed_;
    is_pressed_ = false;
    if (was_pressed && inside && isEnabled()) {
        Run(on_click_);
    }
}

bool BoardImage::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
            Press();
            event->accept();
            return true;
        case QEvent::TouchUpdate:
            event->accept();
            return true;
        case QEvent::TouchEnd: {
            const auto* touch = static_cast<QTouchEvent*>(event);
            const bool inside =
                !touch->points().isEmpty() && rect().contains(touch->points().first().position().toPoint());
            Release(inside);
            event->accept();
            return true;
        }
        case QEvent::TouchCancel:
            is_pressed_ = false;
            event->accept();
            return true;
        default:
            return QWidget::event(event);
    }
}

void BoardImage::paintEvent(QPaintEvent*) {
    if (bitmap_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), bitmap_);
}

void BoardImage::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Press();
    }
    event->accept();
}

void BoardImage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Release(rect().contains(event->position().toPoint()));
    }
    event->accept();
}

void BoardImage::enterEvent(QEnterEvent*) {
    Run(on_mouse_enter_);
}

void BoardImage::leaveEvent(QEvent*) {
    Run(on_mouse_leave_);
}

}  // namespace board
