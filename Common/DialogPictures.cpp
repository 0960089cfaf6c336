#include "Common/DialogPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace common::pictures {

namespace {

const QColor kTitleBlue(0x06, 0x67, 0xD8);

QImage Transparent(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void DrawGlyph(QPainter& painter, TitleButton button) {
    QPen pen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (button) {
        case TitleButton::Close:
            painter.drawLine(QPointF(12, 12), QPointF(24, 24));
            painter.drawLine(QPointF(24, 12), QPointF(12, 24));
            break;
        case TitleButton::Maximise:
            painter.drawRect(QRectF(12, 12, 12, 12));
            break;
        case TitleButton::Minimise:
            painter.drawLine(QPointF(12, 24), QPointF(24, 24));
            break;
        case TitleButton::Restore:
            painter.drawRect(QRectF(11, 15, 10, 10));
            painter.drawPolyline(QPolygonF(
                {QPointF(15, 15), QPointF(15, 11), QPointF(25, 11), QPointF(25, 21), QPointF(21, 21)}));
            break;
    }
}

// backdrop_alpha: 0 normal, a light disc on hover, a stronger one pressed; close turns red.
QImage TitleButtonState(TitleButton button, int backdrop_alpha) {
    QImage image = Transparent(36, 36);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (backdrop_alpha > 0) {
        const QColor backdrop = button == TitleButton::Close ? QColor(0xE8, 0x3A, 0x3A, backdrop_alpha + 80)
                                                             : QColor(255, 255, 255, backdrop_alpha);
        painter.setPen(Qt::NoPen);
        painter.setBrush(backdrop);
        painter.drawRoundedRect(QRectF(2, 2, 32, 32), 6, 6);
    }
    DrawGlyph(painter, button);
    return image;
}

}  // namespace

QImage TitleBackground() {
    QImage image(800, 50, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 800, 0);
    gradient.setColorAt(0.0, kTitleBlue);
    gradient.setColorAt(1.0, kTitleBlue.lighter(118));
    painter.fillRect(image.rect(), gradient);
    // A few soft bands give the bar some depth at its right end.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int band = 0; band < 3; ++band) {
        painter.setBrush(QColor(255, 255, 255, 14 + band * 6));
        QPainterPath path;
        const double start = 520 + band * 90;
        path.moveTo(start, 50);
        path.lineTo(start + 60, 0);
        path.lineTo(start + 110, 0);
        path.lineTo(start + 50, 50);
        path.closeSubpath();
        painter.drawPath(path);
    }
    return image;
}

ImageStates TitleButtonPictures(TitleButton button) {
    return {TitleButtonState(button, 0), TitleButtonState(button, 50), TitleButtonState(button, 110)};
}

QImage DialogIconPicture(DialogIcon icon) {
    QImage image = Transparent(72, 72);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor disc;
    switch (icon) {
        case DialogIcon::Error:
            disc = QColor(0xE0, 0x3C, 0x31);
            break;
        case DialogIcon::Confirm:
            disc = QColor(0xF5, 0xA6, 0x23);
            break;
        case DialogIcon::Info:
            disc = kTitleBlue;
            break;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(4, 4, 64, 64));
    painter.setBrush(Qt::white);
    QPen pen(Qt::white, 7.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (icon) {
        case DialogIcon::Error:
            painter.setPen(pen);
            painter.drawLine(QPointF(25, 25), QPointF(47, 47));
            painter.drawLine(QPointF(47, 25), QPointF(25, 47));
            break;
        case DialogIcon::Confirm: {
            // A question mark: an open arc, a short stem and a dot.
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            QPainterPath hook;
            hook.moveTo(26, 28);
            hook.cubicTo(26, 16, 46, 16, 46, 28);
            hook.cubicTo(46, 36, 36, 36, 36, 44);
            painter.drawPath(hook);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawEllipse(QPointF(36, 54), 4.2, 4.2);
            break;
        }
        case DialogIcon::Info:
            painter.drawEllipse(QPointF(36, 21), 4.5, 4.5);
            painter.setPen(pen);
            painter.drawLine(QPointF(36, 33), QPointF(36, 52));
            break;
    }
    return image;
}

QImage ProductLogo() {
    QImage image = Transparent(72, 72);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 72, 72);
    gradient.setColorAt(0.0, kTitleBlue.lighter(130));
    gradient.setColorAt(1.0, kTitleBlue);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(2, 2, 68, 68), 16, 16);
    // Two screens side by side: the suite's dual-screen teaching.
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(12, 22, 22, 16), 2, 2);
    painter.drawRoundedRect(QRectF(38, 22, 22, 16), 2, 2);
    painter.drawRect(QRectF(21, 38, 4, 6));
    painter.drawRect(QRectF(47, 38, 4, 6));
    painter.drawRoundedRect(QRectF(14, 46, 44, 4), 2, 2);
    return image;
}

QImage CloseMark() {
    QImage image = Transparent(44, 30);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE8, 0x3A, 0x3A));
    painter.drawRect(image.rect());
    painter.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(17, 10), QPointF(27, 20));
    painter.drawLine(QPointF(27, 10), QPointF(17, 20));
    return image;
}

}  // namespace common::pictures
