#include "BoardPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace board::pictures {

namespace {

constexpr QRgb kGridGrey = 0xB9B9B9;
constexpr int kGridAlpha = 26;       // about 10 percent
constexpr int kGridCrossAlpha = 14;  // the tian cell's centre cross is fainter
constexpr int kToolButtonSide = 60;
constexpr int kPanelSide = 26;

QImage NewPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    return picture;
}

// White everywhere; the alpha draws a band from the top-left to the bottom-right corner, so a row of stamps
// looks like a broad nib held at 45 degrees.
QImage DrawStamp(int n) {
    const int side = StampSide(n);
    QImage stamp(side, side, QImage::Format_ARGB32);
    const double half_band = std::max(0.6, side * 0.2);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(stamp.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const double distance = std::abs(x - y) / std::sqrt(2.0);
            const double coverage = std::clamp(half_band + 0.5 - distance, 0.0, 1.0);
            line[x] = qRgba(255, 255, 255, static_cast<int>(std::lround(coverage * 255)));
        }
    }
    return stamp;
}

QColor GridColor(int alpha) {
    QColor color = QColor::fromRgb(kGridGrey);
    color.setAlpha(alpha);
    return color;
}

// A cell of the field grid: a thin frame just inside the edge and a fainter dashed cross through the centre.
QImage DrawTianTile(int side) {
    QImage tile = NewPicture(side, side);
    QPainter painter(&tile);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QColor frame = GridColor(kGridAlpha);
    painter.fillRect(0, 0, side, 1, frame);
    painter.fillRect(0, side - 1, side, 1, frame);
    painter.fillRect(0, 0, 1, side, frame);
    painter.fillRect(side - 1, 0, 1, side, frame);
    const QColor cross = GridColor(kGridCrossAlpha);
    const int centre = side / 2;
    for (int i = 2; i < side - 2; i += 6) {
        const int dash = std::min(3, side - 2 - i);
        painter.fillRect(i, centre, dash, 1, cross);
        painter.fillRect(centre, i, 1, dash, cross);
    }
    return tile;
}

// A band of the line grid: four ruled lines, the third one thicker, spaced so tiles stack evenly.
QImage DrawXianTile(int side) {
    QImage tile = NewPicture(side, side);
    QPainter painter(&tile);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QColor line = GridColor(kGridAlpha);
    for (int k = 0; k < 4; ++k) {
        const int y = side * (k + 1) / 5;
        painter.fillRect(0, y, side, k == 2 ? 2 : 1, line);
    }
    return tile;
}

// Tool-bar glyphs in a 60 x 60 box. The three states: normal, under the pointer (lit), disabled.
struct ToolButtonStyle {
    QColor glyph;
    QColor backdrop;
};

ToolButtonStyle StyleOf(const QString& state) {
    if (state == QLatin1String("OVER")) {
        return {QColor(0x1E, 0x78, 0xD2), QColor(0xDC, 0xEB, 0xFA)};
    }
    if (state == QLatin1String("NA")) {
        return {QColor(0xC8, 0xC8, 0xC8), Qt::transparent};
    }
    return {QColor(0x55, 0x55, 0x55), Qt::transparent};
}

using GlyphPainter = std::function<void(QPainter&)>;

void ArrowGlyph(QPainter& p, bool to_right) {
    QPainterPath path;
    const double tip = to_right ? 42 : 18;
    const double back = to_right ? 24 : 36;
    path.moveTo(back, 16);
    path.lineTo(tip, 30);
    path.lineTo(back, 44);
    p.drawPath(path);
}

const std::map<QString, GlyphPainter>& ToolGlyphs() {
    static const std::map<QString, GlyphPainter> glyphs = {
        {"PRIOR", [](QPainter& p) { ArrowGlyph(p, false); }},
        {"NEXT", [](QPainter& p) { ArrowGlyph(p, true); }},
        {"CREATE",
         [](QPainter& p) {
             p.drawRoundedRect(QRectF(17, 12, 26, 36), 3, 3);
             p.drawLine(QPointF(30, 22), QPointF(30, 38));
             p.drawLine(QPointF(22, 30), QPointF(38, 30));
         }},
        {"BOARD",
         [](QPainter& p) {
             p.drawRect(QRectF(12, 14, 36, 24));
             p.drawLine(QPointF(22, 38), QPointF(17, 48));
             p.drawLine(QPointF(38, 38), QPointF(43, 48));
         }},
        {"PEN",
         [](QPainter& p) {
             QPainterPath body;
             body.moveTo(40, 12);
             body.lineTo(48, 20);
             body.lineTo(24, 44);
             body.lineTo(13, 47);
             body.lineTo(16, 36);
             body.closeSubpath();
             p.drawPath(body);
             p.drawLine(QPointF(34, 18), QPointF(42, 26));
         }},
        {"ERASER",
         [](QPainter& p) {
             QPainterPath block;
             block.moveTo(32, 12);
             block.lineTo(48, 28);
             block.lineTo(32, 44);
             block.lineTo(20, 44);
             block.lineTo(12, 36);
             block.closeSubpath();
             p.drawPath(block);
             p.drawLine(QPointF(22, 22), QPointF(38, 38));
             p.drawLine(QPointF(20, 48), QPointF(48, 48));
         }},
        {"UNDO",
         [](QPainter& p) {
             QPainterPath arc;
             arc.moveTo(18, 26);
             arc.cubicTo(QPointF(26, 14), QPointF(48, 16), QPointF(46, 34));
             arc.cubicTo(QPointF(44, 46), QPointF(30, 48), QPointF(24, 44));
             p.drawPath(arc);
             QPainterPath head;
             head.moveTo(14, 16);
             head.lineTo(18, 26);
             head.lineTo(28, 24);
             p.drawPath(head);
         }},
        {"SAVE",
         [](QPainter& p) {
             QPainterPath disk;
             disk.moveTo(14, 14);
             disk.lineTo(40, 14);
             disk.lineTo(46, 20);
             disk.lineTo(46, 46);
             disk.lineTo(14, 46);
             disk.closeSubpath();
             p.drawPath(disk);
             p.drawRect(QRectF(21, 14, 16, 10));
             p.drawRect(QRectF(20, 32, 20, 14));
         }},
        {"CLOSE",
         [](QPainter& p) {
             p.drawLine(QPointF(18, 18), QPointF(42, 42));
             p.drawLine(QPointF(42, 18), QPointF(18, 42));
         }},
    };
    return glyphs;
}

QImage DrawToolButton(const QString& glyph_name, const QString& state) {
    const auto glyph = ToolGlyphs().find(glyph_name);
    if (glyph == ToolGlyphs().end()) {
        return {};
    }
    const ToolButtonStyle style = StyleOf(state);
    QImage picture = NewPicture(kToolButtonSide, kToolButtonSide);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(style.backdrop);
    painter.drawRoundedRect(QRectF(3, 3, 54, 54), 8, 8);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(style.glyph, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    glyph->second(painter);
    return picture;
}

// Panel choices, 26 x 26.
const std::map<QString, GlyphPainter>& PanelGlyphs() {
    static const QPen ink(QColor(0x33, 0x33, 0x33), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    static const QPen dashed(QColor(0x33, 0x33, 0x33), 2, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin);
    const auto swatch = [](QRgb fill) {
        return [fill](QPainter& p) {
            p.setPen(QPen(QColor(0x77, 0x77, 0x77), 1));
            p.setBrush(QColor::fromRgb(fill));
            p.drawRoundedRect(QRectF(2.5, 2.5, 21, 21), 3, 3);
        };
    };
    const auto size_square = [](double side) {
        return [side](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x33, 0x33, 0x33));
            p.drawRect(QRectF(13 - side / 2, 13 - side / 2, side, side));
        };
    };
    static const std::map<QString, GlyphPainter> glyphs = {
        {"PM_SOFT",
         [](QPainter& p) {
             QPainterPath stroke;
             stroke.moveTo(3, 20);
             stroke.cubicTo(QPointF(8, 10), QPointF(15, 8), QPointF(23, 5));
             stroke.cubicTo(QPointF(16, 12), QPointF(10, 17), QPointF(3, 20));
             p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1));
             p.setBrush(QColor(0x33, 0x33, 0x33));
             p.drawPath(stroke);
         }},
        {"PM_HARD",
         [](QPainter& p) {
             p.setPen(ink);
             p.drawLine(QPointF(4, 21), QPointF(22, 5));
         }},
        {"EM_RECT",
         [](QPainter& p) {
             p.setPen(dashed);
             p.drawRect(QRectF(4, 4, 18, 18));
         }},
        {"EM_TRAP",
         [](QPainter& p) {
             p.setPen(dashed);
             p.drawEllipse(QRectF(3, 5, 20, 16));
         }},
        {"EM_CLEAN",
         [](QPainter& p) {
             p.setPen(ink);
             p.drawLine(QPointF(5, 7), QPointF(21, 7));
             p.drawLine(QPointF(10, 4), QPointF(16, 4));
             p.drawRect(QRectF(7, 9, 12, 13));
         }},
        {"BM_GREEN", swatch(0x003822)},
        {"BM_BLACK", swatch(0x1D1D1D)},
        {"BM_WHITE", swatch(0xF8F8F8)},
        {"BM_SCREEN",
         [](QPainter& p) {
             p.setPen(ink);
             p.drawRect(QRectF(3, 4, 20, 14));
             p.drawLine(QPointF(13, 18), QPointF(13, 22));
             p.drawLine(QPointF(8, 22), QPointF(18, 22));
         }},
        {"BT_NONE",
         [](QPainter& p) {
             p.setPen(ink);
             p.drawRect(QRectF(4, 4, 18, 18));
         }},
        {"BT_TIAN",
         [](QPainter& p) {
             p.setPen(ink);
             p.drawRect(QRectF(4, 4, 18, 18));
             p.drawLine(QPointF(13, 4), QPointF(13, 22));
             p.drawLine(QPointF(4, 13), QPointF(22, 13));
         }},
        {"BT_XIAN",
         [](QPainter& p) {
             p.setPen(ink);
             for (double y : {6.0, 11.0, 16.0, 21.0}) {
                 p.drawLine(QPointF(4, y), QPointF(22, y));
             }
         }},
        {"BS_XIAO", size_square(8)},
        {"BS_ZHONG", size_square(14)},
        {"BS_DA", size_square(20)},
    };
    return glyphs;
}

QImage DrawPanelPicture(const QString& name) {
    const auto glyph = PanelGlyphs().find(name);
    if (glyph == PanelGlyphs().end()) {
        return {};
    }
    QImage picture = NewPicture(kPanelSide, kPanelSide);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    glyph->second(painter);
    return picture;
}

// The page indicator's span mark, 24 x 20: two screens apart (each board alone) or joined (one board spans).
QImage DrawSyncMark(bool spanned) {
    QImage picture = NewPicture(24, 20);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink(0x33, 0x33, 0x33);
    painter.setPen(QPen(ink, 2));
    if (spanned) {
        painter.drawRect(QRectF(2, 5, 20, 10));
        painter.drawLine(QPointF(12, 5), QPointF(12, 15));
    } else {
        painter.drawRect(QRectF(2, 5, 8, 10));
        painter.drawRect(QRectF(14, 5, 8, 10));
    }
    return picture;
}

// A navigator button: a rounded plate with a white arrow or zoom sign; the pressed form is darker.
QImage DrawNavButton(const QString& kind, bool pressed) {
    const bool horizontal_arrow = kind == QLatin1String("LEFT") || kind == QLatin1String("RIGHT");
    const bool vertical_arrow = kind == QLatin1String("UP") || kind == QLatin1String("DOWN");
    const QSize size = horizontal_arrow ? QSize(36, 90) : vertical_arrow ? QSize(160, 36) : QSize(40, 40);
    QImage picture = NewPicture(size.width(), size.height());
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pressed ? QColor(0x10, 0x60, 0xA0, 240) : QColor(0x30, 0x30, 0x30, 200));
    painter.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 6, 6);
    painter.setBrush(Qt::white);
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    if (kind == QLatin1String("LEFT")) {
        painter.drawPolygon(QPolygonF({c + QPointF(-8, 0), c + QPointF(6, -12), c + QPointF(6, 12)}));
    } else if (kind == QLatin1String("RIGHT")) {
        painter.drawPolygon(QPolygonF({c + QPointF(8, 0), c + QPointF(-6, -12), c + QPointF(-6, 12)}));
    } else if (kind == QLatin1String("UP")) {
        painter.drawPolygon(QPolygonF({c + QPointF(0, -8), c + QPointF(-12, 6), c + QPointF(12, 6)}));
    } else if (kind == QLatin1String("DOWN")) {
        painter.drawPolygon(QPolygonF({c + QPointF(0, 8), c + QPointF(-12, -6), c + QPointF(12, -6)}));
    } else {
        painter.fillRect(QRectF(c.x() - 11, c.y() - 2, 22, 4), Qt::white);
        if (kind == QLatin1String("ZOOMIN")) {
            painter.fillRect(QRectF(c.x() - 2, c.y() - 11, 4, 22), Qt::white);
        }
    }
    return picture;
}

}  // namespace

int StampSide(int n) {
    return n <= 3 ? 3 : 2 * (n / 2) + 1;
}

QImage DrawBoardPicture(const QString& name) {
    static const QRegularExpression stamp_name(QStringLiteral("^DOT_([1-9]|1[0-9]|20)$"));
    static const QRegularExpression tile_name(QStringLiteral("^BOARD_BKG_(TIAN|XIAN)([1-3])$"));
    static const QRegularExpression tool_name(QStringLiteral("^ANNOTATE_([A-Z]+)_(NORMAL|OVER|NA)$"));
    if (const auto match = stamp_name.match(name); match.hasMatch()) {
        return DrawStamp(match.captured(1).toInt());
    }
    if (const auto match = tile_name.match(name); match.hasMatch()) {
        const int side = 27 * (match.captured(2).toInt() + 1);
        return match.captured(1) == QLatin1String("TIAN") ? DrawTianTile(side) : DrawXianTile(side);
    }
    if (const auto match = tool_name.match(name); match.hasMatch()) {
        return DrawToolButton(match.captured(1), match.captured(2));
    }
    static const QRegularExpression nav_name(
        QStringLiteral("^BTN_(LEFT|RIGHT|UP|DOWN|ZOOMIN|ZOOMOUT)(_CLICK)?$"));
    if (const auto match = nav_name.match(name); match.hasMatch()) {
        return DrawNavButton(match.captured(1), !match.captured(2).isEmpty());
    }
    if (name == QLatin1String("BOARD_ASYNC") || name == QLatin1String("BOARD_SYNC")) {
        return DrawSyncMark(name == QLatin1String("BOARD_SYNC"));
    }
    return DrawPanelPicture(name);
}

}  // namespace board::pictures
