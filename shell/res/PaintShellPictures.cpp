// Paints the shell's built-in pictures at build time: PaintShellPictures <folder> writes one PNG per
// resource name into the folder: the tool bar's button pairs ("MB_*_NORMAL" / "MB_*_OVER"), its own
// previous-page and hide pictures, and the tray icon.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

constexpr int SIDE = 64;

using Glyph = std::function<void(QPainter&, const QRectF&)>;

void Save(const QImage& image, const QString& folder, const QString& name) {
    if (!image.save(folder + "/" + name, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        std::exit(1);
    }
}

QImage Button(const Glyph& glyph, bool over) {
    QImage image(SIDE, SIDE, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(over ? QColor(0x2f, 0x9b, 0xff) : QColor(0x24, 0x30, 0x44, 0xE6));
    p.drawEllipse(QRectF(2, 2, SIDE - 4, SIDE - 4));
    p.setPen(QPen(QColor(0xf4, 0xf6, 0xfa), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    glyph(p, QRectF(18, 18, SIDE - 36, SIDE - 36));
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: PaintShellPictures <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const std::pair<const char*, Glyph> buttons[] = {
        {"MB_QOR", [](QPainter& p, const QRectF& r) {  // a classroom: a board on a stand
             p.drawRect(r.adjusted(0, 0, 0, -r.height() * 0.3));
             p.drawLine(QPointF(r.center().x(), r.bottom() - r.height() * 0.3), QPointF(r.center().x(), r.bottom()));
         }},
        {"MB_VT", [](QPainter& p, const QRectF& r) {  // several views: four panes
             const double h = r.width() / 2;
             for (int i = 0; i < 4; ++i) {
                 p.drawRect(QRectF(r.left() + (i % 2) * h, r.top() + (i / 2) * h, h - 3, h - 3));
             }
         }},
        {"MB_ANNOTATE", [](QPainter& p, const QRectF& r) {  // a pen
             p.drawLine(r.bottomLeft(), r.topRight());
             p.drawLine(r.bottomLeft(), QPointF(r.left() + r.width() * 0.3, r.bottom()));
         }},
        {"MB_BOARD", [](QPainter& p, const QRectF& r) {  // a board
             p.drawRoundedRect(r, 3, 3);
             p.drawLine(QPointF(r.left() + 6, r.center().y()), QPointF(r.right() - 6, r.center().y()));
         }},
        {"MB_MIN", [](QPainter& p, const QRectF& r) {  // fold away
             p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
         }},
        {"MB_TEAM", [](QPainter& p, const QRectF& r) {  // a group
             p.drawEllipse(QRectF(r.left(), r.top(), r.width() * 0.45, r.width() * 0.45));
             p.drawEllipse(QRectF(r.center().x(), r.top(), r.width() * 0.45, r.width() * 0.45));
             p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()));
         }},
    };
    for (const auto& [name, glyph] : buttons) {
        Save(Button(glyph, false), folder, QString::fromLatin1(name) + "_NORMAL");
        Save(Button(glyph, true), folder, QString::fromLatin1(name) + "_OVER");
    }
    // The form's own pictures: the previous-page button and the hide button before its first click.
    Save(Button([](QPainter& p, const QRectF& r) {
             p.drawLine(QPointF(r.right(), r.top()), QPointF(r.left(), r.center().y()));
             p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.bottom()));
         }, false), folder, "BTN_PPT_UP");
    Save(Button(buttons[4].second, false).scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation), folder,
         "BTN_HIDE");
    // The about box's logo and its close picture.
    Save(Button(buttons[0].second, true).scaled(72, 72, Qt::KeepAspectRatio, Qt::SmoothTransformation), folder,
         "ABOUT_LOGO");
    QImage close(44, 30, QImage::Format_ARGB32_Premultiplied);
    close.fill(QColor(0xe8, 0x11, 0x23));
    {
        QPainter p(&close);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(17, 10), QPointF(27, 20));
        p.drawLine(QPointF(27, 10), QPointF(17, 20));
    }
    Save(close, folder, "ABOUT_CLOSE");
    Save(Button(buttons[3].second, true).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation), folder,
         "SHELL_ICON");
    return 0;
}
