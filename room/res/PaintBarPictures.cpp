// Paints the class tool bar's pictures at build time: PaintBarPictures <folder> writes, for each item stem,
// stem_NORMAL, stem_OVER and stem_SELECT (60 x 60; the DOWN item 60 x 30), then OTHER_CLOUD, OTHER_LOCAL,
// ASK_FLASH and the 60 x 60 LOGO (PNG, no extension).
#include <QImage>
#include <QPainter>

#include "tools/PictureFolder.h"

namespace {

const QColor kBar(0x02, 0x50, 0x51);

QImage Item(const QString& label, int height, const QColor& fill, const QColor& ink) {
    QImage image(60, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(ink);
    QFont font = painter.font();
    font.setPixelSize(height > 30 ? 11 : 10);
    font.setBold(true);
    painter.setFont(font);
    if (height > 30)
        painter.drawEllipse(QRectF(20.5, 8.5, 19, 19));
    painter.drawText(QRect(0, height > 30 ? 32 : 0, 60, height > 30 ? 24 : height), Qt::AlignCenter, label);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    return PaintPicturesInto(argc, argv, [](const SavePicture& save) {
        const char* const stems[] = {"SIGNIN", "PUSH", "PICK", "ASK", "GROUP", "OTHER", "HISTORY", "OVER", "DOWN"};
        const struct {
            const char* suffix;
            QColor fill;
            QColor ink;
        } states[] = {{"_NORMAL", kBar, QColor(0xD0, 0xE8, 0xE8)},
                      {"_OVER", kBar.lighter(150), Qt::white},
                      {"_SELECT", QColor(0xF0, 0xA0, 0x20), Qt::white}};
        for (const char* stem : stems) {
            const int height = QByteArray(stem) == "DOWN" ? 30 : 60;
            for (const auto& state : states) {
                const QByteArray name = QByteArray(stem) + state.suffix;
                if (!save(name.constData(), Item(QString::fromLatin1(stem), height, state.fill, state.ink)))
                    return false;
            }
        }
        return save("OTHER_CLOUD", Item(QStringLiteral("LIVE"), 60, QColor(0xC0, 0x20, 0x20), Qt::white)) &&
               save("OTHER_LOCAL", Item(QStringLiteral("REC"), 60, QColor(0x20, 0x60, 0xC0), Qt::white)) &&
               save("ASK_FLASH", Item(QStringLiteral("ASK"), 60, QColor(0xF0, 0xD0, 0x20), kBar)) &&
               save("LOGO", Item(QStringLiteral("QOR"), 60, kBar.darker(130), Qt::white));
    });
}
