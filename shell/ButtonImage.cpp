#include "shell/ButtonImage.h"

#include <QMouseEvent>
#include <QPainter>

namespace shell {

TButtonImage::TButtonImage(QWidget* parent, int x, int y, int side) : QWidget(parent) {
    setGeometry(x, y, side, side);
}

void TButtonImage::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void TButtonImage::SetOpacity(double opacity) {
    if (opacity_ != opacity) {
        opacity_ = opacity;
        update();
    }
}

void TButtonImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity_);
    painter.drawImage(rect(), picture_);
}

void TButtonImage::mousePressEvent(QMouseEvent* event) {
    dragging_ = false;
    if (OnMouseDown) {
        OnMouseDown(event->position());
    }
}

void TButtonImage::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove && !dragging_) {
        dragging_ = OnMouseMove(event->position(), event->buttons());
    }
}

void TButtonImage::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = !dragging_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    dragging_ = false;
    if (click && OnClick) {
        OnClick();
    }
}

}  // namespace shell
