// Paints the projection-code window's pictures at build time: PaintKeyPictures <folder> writes KEY_BKG
// (800 x 520, transparent outside a rounded panel) and KEY_CLOSE (49 x 24), PNG without extension.
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "tools/PictureFolder.h"

namespace {

QImage Background() {
    QImage image(800, 520, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(0, 0, 800, 520), 28, 28);
    QLinearGradient fill(0, 0, 0, 520);
    fill.setColorAt(0, QColor(0x1E, 0x5E, 0xC8));
    fill.setColorAt(1, QColor(0x12, 0x32, 0x7A));
    painter.fillPath(panel, fill);
    // The code sits on a darker band between two thin rules.
    painter.fillRect(QRectF(60, 120, 680, 192), QColor(0, 0, 0, 60));
    painter.setPen(QPen(QColor(255, 255, 255, 120), 2));
    painter.drawLine(QPointF(60, 118), QPointF(740, 118));
    painter.drawLine(QPointF(60, 314), QPointF(740, 314));
    QFont caption(QStringLiteral("Sans"));
    caption.setPixelSize(36);
    painter.setFont(caption);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 30, 800, 60), Qt::AlignCenter, QStringLiteral("投屏码"));
    caption.setPixelSize(24);
    painter.setFont(caption);
    painter.setPen(QColor(255, 255, 255, 200));
    painter.drawText(QRectF(0, 380, 800, 60), Qt::AlignCenter, QStringLiteral("在手机上输入投屏码开始投屏"));
    return image;
}

QImage CloseButton() {
    QImage image(49, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tab;
    tab.addRoundedRect(QRectF(0, -12, 49, 36), 10, 10);
    painter.fillPath(tab, QColor(0xE0, 0x4B, 0x3A));
    painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(19, 6), QPointF(30, 17));
    painter.drawLine(QPointF(30, 6), QPointF(19, 17));
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    return PaintPicturesInto(argc, argv, [](const SavePicture& save) {
        return save("KEY_BKG", Background()) && save("KEY_CLOSE", CloseButton());
    });
}
