// Paints the base's built-in pictures at build time: PaintPictures <folder> writes one PNG per resource
// name (no extension) into the folder. All artwork is drawn here, in the sizes the forms show it.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace {

using Glyph = std::function<void(QPainter&, const QRectF&, const QColor&)>;

const QColor ACCENT(0x2f, 0x9b, 0xff);
const QColor INK(0xf4, 0xf6, 0xfa);

QPen Stroke(const QColor& color, double width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Triangle(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(
        QPolygonF({QPointF(r.left() + r.width() * 0.25, r.top()), QPointF(r.right(), r.center().y()),
                   QPointF(r.left() + r.width() * 0.25, r.bottom())}));
}

void Square(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(r.adjusted(r.width() * 0.1, r.height() * 0.1, -r.width() * 0.1, -r.height() * 0.1), 3,
                      3);
}

void Camera(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Stroke(c, r.width() * 0.1));
    p.setBrush(Qt::NoBrush);
    const QRectF body = r.adjusted(0, r.height() * 0.25, 0, -r.height() * 0.05);
    p.drawRoundedRect(body, 4, 4);
    const double d = body.height() * 0.55;
    p.drawEllipse(QRectF(body.center().x() - d / 2, body.center().y() - d / 2, d, d));
    p.drawLine(QPointF(r.left() + r.width() * 0.3, body.top()),
               QPointF(r.left() + r.width() * 0.4, r.top() + r.height() * 0.1));
}

void Slash(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Stroke(c, r.width() * 0.12));
    p.drawLine(r.bottomLeft(), r.topRight());
}

void Waves(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Stroke(c, r.width() * 0.09));
    p.setBrush(Qt::NoBrush);
    const QPointF centre(r.center().x(), r.bottom() - r.height() * 0.1);
    p.setBrush(c);
    p.drawEllipse(centre, r.width() * 0.06, r.width() * 0.06);
    p.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= 3; ++ring) {
        const double radius = r.width() * 0.16 * ring;
        p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 45 * 16, 90 * 16);
    }
}

void WavesStopped(QPainter& p, const QRectF& r, const QColor& c) {
    Waves(p, r, c);
    Slash(p, r, c);
}

void CameraStopped(QPainter& p, const QRectF& r, const QColor& c) {
    Camera(p, r, c);
    Slash(p, r, c);
}

void Popup(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Stroke(c, r.width() * 0.09));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, r.height() * 0.3, -r.width() * 0.3, 0));
    p.drawLine(QPointF(r.center().x(), r.center().y()), r.topRight());
    p.drawLine(r.topRight(), QPointF(r.right() - r.width() * 0.35, r.top()));
    p.drawLine(r.topRight(), QPointF(r.right(), r.top() + r.height() * 0.35));
}

void Exchange(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Stroke(c, r.width() * 0.09));
    const double y1 = r.top() + r.height() * 0.3;
    const double y2 = r.top() + r.height() * 0.7;
    p.drawLine(QPointF(r.left(), y1), QPointF(r.right(), y1));
    p.drawLine(QPointF(r.right(), y1), QPointF(r.right() - r.width() * 0.25, y1 - r.height() * 0.2));
    p.drawLine(QPointF(r.left(), y2), QPointF(r.right(), y2));
    p.drawLine(QPointF(r.left(), y2), QPointF(r.left() + r.width() * 0.25, y2 + r.height() * 0.2));
}

void Pen(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Stroke(c, r.width() * 0.16));
    p.drawLine(QPointF(r.left() + r.width() * 0.2, r.bottom() - r.height() * 0.2),
               QPointF(r.right(), r.top()));
    p.setPen(Stroke(c, r.width() * 0.06));
    p.drawLine(r.bottomLeft(), QPointF(r.left() + r.width() * 0.15, r.bottom() - r.height() * 0.15));
}

void Cross(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Stroke(c, r.width() * 0.12));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.topRight());
}

void Dots(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < 6; ++i) {
        const double angle = i * std::numbers::pi / 3;
        p.drawEllipse(QPointF(r.center().x() + std::cos(angle) * r.width() * 0.35,
                              r.center().y() + std::sin(angle) * r.height() * 0.35),
                      r.width() * 0.08, r.width() * 0.08);
    }
}

void Info(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Stroke(c, r.width() * 0.1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
    p.drawLine(QPointF(r.center().x(), r.center().y() - r.height() * 0.05),
               QPointF(r.center().x(), r.bottom() - r.height() * 0.22));
    p.setPen(Stroke(c, r.width() * 0.14));
    p.drawPoint(QPointF(r.center().x(), r.top() + r.height() * 0.25));
}

void Power(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Stroke(c, r.width() * 0.1));
    p.setBrush(Qt::NoBrush);
    p.drawArc(r, 120 * 16, -240 * 16);
    p.drawLine(QPointF(r.center().x(), r.top() - r.height() * 0.05), r.center());
}

void Folder(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Stroke(c, r.width() * 0.06));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + r.height() * 0.1);
    path.lineTo(r.left() + r.width() * 0.35, r.top() + r.height() * 0.1);
    path.lineTo(r.left() + r.width() * 0.45, r.top() + r.height() * 0.25);
    path.lineTo(r.right(), r.top() + r.height() * 0.25);
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    p.drawPath(path);
    p.drawLine(QPointF(r.left(), r.top() + r.height() * 0.42),
               QPointF(r.right(), r.top() + r.height() * 0.42));
}

void House(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Stroke(c, r.width() * 0.09));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(r.left(), r.center().y()), QPointF(r.center().x(), r.top()),
                              QPointF(r.right(), r.center().y())}));
    p.drawRect(r.adjusted(r.width() * 0.15, r.height() * 0.45, -r.width() * 0.15, 0));
}

void People(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < 3; ++i) {
        const double x = r.left() + r.width() * (0.18 + 0.32 * i);
        const double y = i == 1 ? r.top() + r.height() * 0.2 : r.top() + r.height() * 0.35;
        p.drawEllipse(QPointF(x, y), r.width() * 0.12, r.width() * 0.12);
        p.drawChord(QRectF(x - r.width() * 0.17, y + r.height() * 0.18, r.width() * 0.34, r.height() * 0.5),
                    0, 180 * 16);
    }
}

void Cast(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Stroke(c, r.width() * 0.08));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0, 0, 0, -r.height() * 0.25), 3, 3);
    Waves(p, r.adjusted(r.width() * 0.25, r.height() * 0.35, -r.width() * 0.25, 0), c);
}

void RecordDot(QPainter& p, const QRectF& r, const QColor&) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe5, 0x39, 0x35));
    p.drawEllipse(r.adjusted(r.width() * 0.15, r.height() * 0.15, -r.width() * 0.15, -r.height() * 0.15));
}

void Recording(QPainter& p, const QRectF& r, const QColor& c) {
    RecordDot(p, r.adjusted(r.width() * 0.1, r.height() * 0.1, -r.width() * 0.1, -r.height() * 0.1), c);
    p.setPen(Stroke(QColor(0xe5, 0x39, 0x35), r.width() * 0.07));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
}

void Board(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Stroke(c, r.width() * 0.08));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, 0, -r.height() * 0.2));
    QPainterPath ink;
    ink.moveTo(r.left() + r.width() * 0.15, r.top() + r.height() * 0.55);
    ink.cubicTo(r.left() + r.width() * 0.35, r.top(), r.left() + r.width() * 0.55, r.top() + r.height() * 0.8,
                r.right() - r.width() * 0.15, r.top() + r.height() * 0.2);
    p.drawPath(ink);
    p.drawLine(QPointF(r.center().x(), r.bottom() - r.height() * 0.2), QPointF(r.center().x(), r.bottom()));
}

void Layout(QPainter& p, const QRectF& r, const QColor& c, int cells) {
    p.setPen(Stroke(c, r.width() * 0.07));
    p.setBrush(Qt::NoBrush);
    if (cells == 1) {
        p.drawRoundedRect(r, 3, 3);
        return;
    }
    const double half_w = r.width() / 2;
    const double half_h = r.height() / 2;
    for (int i = 0; i < 4; ++i) {
        const QRectF cell(r.left() + (i % 2) * half_w, r.top() + (i / 2) * half_h, half_w, half_h);
        p.drawRoundedRect(cell.adjusted(2, 2, -2, -2), 2, 2);
    }
}

void Chevron(QPainter& p, const QRectF& r, const QColor& c, bool left) {
    p.setPen(Stroke(c, r.width() * 0.25));
    const double near_x = left ? r.left() : r.right();
    const double far_x = left ? r.right() : r.left();
    p.drawPolyline(
        QPolygonF({QPointF(far_x, r.top()), QPointF(near_x, r.center().y()), QPointF(far_x, r.bottom())}));
}

bool Save(const QImage& image, const QString& folder, const QString& name) {
    if (!image.save(folder + '/' + name, "PNG")) {
        std::fprintf(stderr, "PaintPictures: cannot write %s\n", qPrintable(name));
        return false;
    }
    return true;
}

QImage Blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A navigation icon: a rounded tile, lighter while the pointer is over it, with the glyph inside.
QImage NavIcon(int width, int height, bool over, const Glyph& glyph) {
    QImage image = Blank(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(over ? QColor(255, 255, 255, 70) : QColor(255, 255, 255, 24));
    p.drawRoundedRect(QRectF(1, 1, width - 2, height - 2), 8, 8);
    const double side = std::min(width, height) * 0.56;
    const QRectF box((width - side) / 2, (height - side) / 2, side, side);
    glyph(p, box, over ? ACCENT : INK);
    return image;
}

// The dial's sectors, in face coordinates of the 200 x 200 ring.
QPolygonF Sector(int sector) {
    static const QPointF corners[] = {{100, 0}, {0, 30}, {0, 170}, {100, 200}, {200, 170}, {200, 30}};
    static const int order[6][2] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {0, 5}};
    return QPolygonF({corners[order[sector][0]], QPointF(100, 100), corners[order[sector][1]]});
}

// A dial command: its sector tinted, the glyph at the sector's centre; lit pictures use the accent.
QImage DialButton(int sector, bool lit, const Glyph& glyph) {
    QImage image = Blank(200, 200);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF triangle = Sector(sector);
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? QColor(0x2f, 0x9b, 0xff, 150) : QColor(20, 24, 32, 150));
    p.drawPolygon(triangle);
    const QPointF centre = (triangle[0] + triangle[1] + triangle[2]) / 3;
    glyph(p, QRectF(centre.x() - 14, centre.y() - 14, 28, 28), lit ? Qt::white : INK);
    return image;
}

// The dial's face: the centre disc of radius 30.
QImage DialFace(bool lit, const Glyph& glyph) {
    QImage image = Blank(200, 200);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shade(QPointF(92, 92), 34);
    shade.setColorAt(0, lit ? ACCENT.lighter(130) : QColor(70, 78, 92));
    shade.setColorAt(1, lit ? ACCENT : QColor(36, 40, 50));
    p.setPen(Stroke(QColor(255, 255, 255, 160), 2));
    p.setBrush(shade);
    p.drawEllipse(QPointF(100, 100), 29, 29);
    glyph(p, QRectF(86, 86, 28, 28), INK);
    return image;
}

QImage Background(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient fill(0, 0, 0, height);
    fill.setColorAt(0, QColor(0x1c, 0x24, 0x33));
    fill.setColorAt(1, QColor(0x0c, 0x10, 0x18));
    p.fillRect(image.rect(), fill);
    p.setPen(QPen(QColor(255, 255, 255, 14), 1));
    for (int x = 0; x < width; x += 40) {
        p.drawLine(x, 0, x, height);
    }
    for (int y = 0; y < height; y += 40) {
        p.drawLine(0, y, width, y);
    }
    return image;
}

QImage Welcome(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, width, height);
    fill.setColorAt(0, QColor(0x12, 0x3a, 0x6b));
    fill.setColorAt(1, QColor(0x0a, 0x1a, 0x33));
    p.fillRect(image.rect(), fill);
    // Two teaching screens side by side, the way the program presents them.
    p.setPen(Stroke(QColor(255, 255, 255, 180), 4));
    p.setBrush(QColor(255, 255, 255, 20));
    const double w = width * 0.26;
    const double h = w * 0.6;
    const double top = height * 0.36;
    p.drawRoundedRect(QRectF(width / 2.0 - w - 12, top, w, h), 8, 8);
    p.drawRoundedRect(QRectF(width / 2.0 + 12, top, w, h), 8, 8);
    Board(p, QRectF(width / 2.0 - w + 20, top + 20, w - 64, h - 40), ACCENT);
    Layout(p, QRectF(width / 2.0 + 44, top + 20, w - 64, h - 40), INK, 4);
    return image;
}

QImage Trash(int side) {
    QImage image = Blank(side, side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = side;
    p.setPen(Stroke(INK, s * 0.06));
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawLine(QPointF(s * 0.18, s * 0.24), QPointF(s * 0.82, s * 0.24));
    p.drawLine(QPointF(s * 0.4, s * 0.14), QPointF(s * 0.6, s * 0.14));
    p.drawPolygon(QPolygonF({QPointF(s * 0.25, s * 0.3), QPointF(s * 0.75, s * 0.3),
                             QPointF(s * 0.7, s * 0.88), QPointF(s * 0.3, s * 0.88)}));
    for (double x : {0.4, 0.5, 0.6}) {
        p.drawLine(QPointF(s * x, s * 0.4), QPointF(s * x, s * 0.78));
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: PaintPictures <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    bool ok = Save(Background(640, 360), folder, "IMG_BKG") &&
              Save(Welcome(640, 432), folder, "IMG_WELCOME") && Save(Trash(64), folder, "IMG_TRASH_NORMAL");

    struct DialCommand {
        const char* name;
        int sector;  // -1: the face
        Glyph glyph;
    };
    const DialCommand dial[] = {
        {"PLAY", 0, Triangle},   {"STOP", 0, Square},
        {"SNAPSHOT", 1, Camera}, {"SNAPSHOT_STOP", 1, CameraStopped},
        {"BROADCAST", 4, Waves}, {"BROADCAST_STOP", 4, WavesStopped},
        {"POPUP", 1, Popup},     {"EXCHANGE", 3, Exchange},
        {"ANNOTATE", 2, Pen},    {"CLOSE", 5, Cross},
        {"EXPAND", -1, Dots},    {"CLLAPSE", -1, Cross},
    };
    for (const DialCommand& command : dial) {
        for (bool lit : {false, true}) {
            const QImage image = command.sector < 0 ? DialFace(lit, command.glyph)
                                                    : DialButton(command.sector, lit, command.glyph);
            ok = ok && Save(image, folder, QString("CTRL_%1_%2").arg(command.name, lit ? "LIGHT" : "NORMAL"));
        }
    }

    ok = ok && Save(NavIcon(57, 57, false,
                            [](QPainter& p, const QRectF& r, const QColor& c) { Layout(p, r, c, 1); }),
                    folder, "NAV_LAYOUT_1");
    ok = ok && Save(NavIcon(57, 57, false,
                            [](QPainter& p, const QRectF& r, const QColor& c) { Layout(p, r, c, 4); }),
                    folder, "NAV_LAYOUT_3");
    struct NavButton {
        const char* name;
        int width;
        int height;
        Glyph glyph;
    };
    const NavButton nav[] = {
        {"ABOUT", 40, 62, Info},
        {"EXIT", 40, 62, Power},
        {"OPEN", 124, 124, Folder},
        {"ROOM", 57, 57, House},
        {"TEAM", 57, 57, People},
        {"AIR", 57, 57, Cast},
        {"RECORD", 57, 57, RecordDot},
        {"BOARD", 57, 57, Board},
        {"LEFT", 28, 124, [](QPainter& p, const QRectF& r, const QColor& c) { Chevron(p, r, c, true); }},
        {"RIGHT", 28, 124, [](QPainter& p, const QRectF& r, const QColor& c) { Chevron(p, r, c, false); }},
        {"RECORDING", 57, 57, Recording},
    };
    for (const NavButton& button : nav) {
        for (bool over : {false, true}) {
            ok = ok && Save(NavIcon(button.width, button.height, over, button.glyph), folder,
                            QString("NAV_%1_%2").arg(button.name, over ? "OVER" : "NORMAL"));
        }
    }
    return ok ? 0 : 1;
}
