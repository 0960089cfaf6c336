#include "Kv/CoverPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace kv::pictures {

namespace {

const QColor kRing(0x24, 0x2b, 0x38);
const QColor kRingEdge(0x3a, 0x44, 0x56);
const QColor kInk(0xf4, 0xf6, 0xfa);

QImage Transparent(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QPen Stroke(const QColor& colour, double width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QImage PaintRing() {
    QImage image = Transparent(200, 200);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shade(QPointF(100, 100), 100);
    shade.setColorAt(0, kRing.lighter(115));
    shade.setColorAt(0.92, kRing);
    shade.setColorAt(1, kRingEdge);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(QRectF(0, 0, 200, 200));
    return image;
}

QImage PaintLines() {
    QImage image = Transparent(200, 200);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Stroke(QColor(0x5a, 0x66, 0x7c), 2));
    const QPointF centre(100, 100);
    // The hexagon's corners, cut where they leave the ring.
    for (const QPointF corner : {QPointF(100, 0), QPointF(0, 30), QPointF(0, 170), QPointF(100, 200),
                                 QPointF(200, 170), QPointF(200, 30)}) {
        const QPointF d = corner - centre;
        const double length = std::hypot(d.x(), d.y());
        p.drawLine(centre + d * (32 / length), centre + d * (97 / length));
    }
    return image;
}

QImage PaintDragIndicator() {
    QImage image = Transparent(200, 200);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = kDragIndicatorRadius;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1b, 0x4f, 0x86));
    p.drawEllipse(QPointF(100, 100), r, r);
    p.setBrush(kInk);
    // Four arrow heads pointing away from the centre.
    for (int k = 0; k < 4; ++k) {
        const double a = k * std::numbers::pi / 2;
        const QPointF dir(std::cos(a), std::sin(a));
        const QPointF side(-dir.y(), dir.x());
        const QPointF tip = QPointF(100, 100) + dir * (r - 6);
        const QPointF base = QPointF(100, 100) + dir * (r - 20);
        p.drawPolygon(QPolygonF({tip, base + side * 9, base - side * 9}));
    }
    return image;
}

QImage PaintUpArrow() {
    QImage image(63, 63, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x1b, 0x4f, 0x86));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Stroke(kInk, 6));
    p.drawLine(QPointF(31.5, 48), QPointF(31.5, 16));
    p.drawLine(QPointF(17, 30), QPointF(31.5, 15));
    p.drawLine(QPointF(46, 30), QPointF(31.5, 15));
    return image;
}

QImage PaintBoardIcon() {
    QImage image(72, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x1e, 0x5c, 0x3a));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Stroke(QColor(0xc8, 0xa0, 0x64), 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2, 2, 68, 46));
    p.setPen(Stroke(kInk, 3));
    QPainterPath scribble(QPointF(14, 34));
    scribble.cubicTo(QPointF(24, 12), QPointF(36, 40), QPointF(58, 16));
    p.drawPath(scribble);
    return image;
}

}  // namespace

const QImage& RingBackground() {
    static const QImage picture = PaintRing();
    return picture;
}

const QImage& SectorLines() {
    static const QImage picture = PaintLines();
    return picture;
}

const QImage& DragIndicator() {
    static const QImage picture = PaintDragIndicator();
    return picture;
}

const QImage& UpArrow() {
    static const QImage picture = PaintUpArrow();
    return picture;
}

const QImage& BoardIcon() {
    static const QImage picture = PaintBoardIcon();
    return picture;
}

}  // namespace kv::pictures
