#include "room/BarRect.h"

#include <QPainter>

namespace room {

TBarRect::TBarRect(QWidget* parent) : QWidget(parent) {}

void TBarRect::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(0xFF025051));
    if (OnPaint)
        OnPaint(painter);
}

void TBarRect::resizeEvent(QResizeEvent*) {
    if (OnResize)
        OnResize();
}

}  // namespace room
