#include "Board/BoardRectangle.h"

#include <QMouseEvent>
#include <QPainter>

namespace board {

BoardRectangle::BoardRectangle(QWidget* parent, const QString& name, const QRect& geometry,
                               const RectangleLook& look, int tag)
    : QWidget(parent), tag_(tag), look_(look) {
    setObjectName(name);
    setGeometry(geometry);
}

void BoardRectangle::SetPointerTransparent() {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BoardRectangle::paintEvent(QPaintEvent*) {
    if (on_paint_) {
        QPainter painter(this);
        on_paint_(painter);
        return;
    }
    if (!look_.fill && !look_.stroke && look_.disc_diameter <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal inset = look_.stroke ? look_.stroke_width / 2 : 0.0;
    const QRectF shape = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(look_.stroke ? QPen(*look_.stroke, look_.stroke_width) : QPen(Qt::NoPen));
    painter.setBrush(look_.fill ? QBrush(*look_.fill) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(shape, look_.corner_radius, look_.corner_radius);
    if (look_.disc_diameter > 0) {
        const qreal d = look_.disc_diameter;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF((width() - d) / 2, (height() - d) / 2, d, d));
    }
}

void BoardRectangle::mousePressEvent(QMouseEvent* event) {
    is_pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void BoardRectangle::mouseReleaseEvent(QMouseEvent* event) {
    const bool was_pressed = is_pressed_;
    is_pressed_ = false;
    if (was_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        on_click_) {
        on_click_();
    }
    event->accept();
}

}  // namespace board
