#include "room/BarItem.h"

#include <QMouseEvent>

namespace room {

namespace {

void Call(const TBarItem::Handler& handler, int tag) {
    if (handler)
        handler(tag);
}

}  // namespace

TBarItem::TBarItem(QWidget* parent, int tag) : QWidget(parent), tag_(tag) {
    // The bar paints every item itself.
    setAttribute(Qt::WA_NoSystemBackground);
}

void TBarItem::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Call(OnMouseDown, tag_);
}

void TBarItem::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (rect().contains(event->position().toPoint()))
        Call(OnClick, tag_);
    Call(OnMouseUp, tag_);
}

void TBarItem::enterEvent(QEnterEvent*) {
    Call(OnMouseEnter, tag_);
}

void TBarItem::leaveEvent(QEvent*) {
    Call(OnMouseLeave, tag_);
}

}  // namespace room
