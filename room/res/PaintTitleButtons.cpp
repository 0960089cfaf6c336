// Paints the browser window's title-bar buttons at build time: PaintTitleButtons <folder> writes
// SYS_CLOSE, SYS_MAX, SYS_MIN and SYS_RESTORE, each _NORMAL, _OVER and _SELECT (40 x 30 PNG, no extension).
#include <QImage>
#include <QPainter>

#include "tools/PictureFolder.h"

namespace {

enum class Glyph { Close, Max, Min, Restore };

QImage Button(Glyph glyph, int state) {
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    const QColor fills[] = {Qt::white, glyph == Glyph::Close ? QColor(0xE8, 0x11, 0x23) : QColor(0xE5, 0xE5, 0xE5),
                            glyph == Glyph::Close ? QColor(0xB0, 0x0D, 0x1A) : QColor(0xCC, 0xCC, 0xCC)};
    image.fill(fills[state]);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(state > 0 && glyph == Glyph::Close ? Qt::white : QColor(0x33, 0x33, 0x33), 1.2));
    switch (glyph) {
        case Glyph::Close:
            painter.drawLine(QPointF(15, 10), QPointF(25, 20));
            painter.drawLine(QPointF(25, 10), QPointF(15, 20));
            break;
        case Glyph::Max:
            painter.drawRect(QRectF(15.5, 10.5, 9, 9));
            break;
        case Glyph::Min:
            painter.drawLine(QPointF(15, 15.5), QPointF(25, 15.5));
            break;
        case Glyph::Restore:
            painter.drawRect(QRectF(15.5, 12.5, 7, 7));
            painter.drawPolyline(QPolygonF({QPointF(17.5, 12.5), QPointF(17.5, 10.5), QPointF(24.5, 10.5),
                                            QPointF(24.5, 17.5), QPointF(22.5, 17.5)}));
            break;
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    return PaintPicturesInto(argc, argv, [](const SavePicture& save) {
        const struct {
            const char* name;
            Glyph glyph;
        } rows[] = {{"SYS_CLOSE", Glyph::Close}, {"SYS_MAX", Glyph::Max}, {"SYS_MIN", Glyph::Min},
                    {"SYS_RESTORE", Glyph::Restore}};
        const char* const columns[] = {"_NORMAL", "_OVER", "_SELECT"};
        for (const auto& row : rows) {
            for (int state = 0; state < 3; ++state) {
                const QByteArray name = QByteArray(row.name) + columns[state];
                if (!save(name.constData(), Button(row.glyph, state)))
                    return false;
            }
        }
        return true;
    });
}
