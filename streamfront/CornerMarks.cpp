#include "streamfront/CornerMarks.h"

namespace streamfront {

std::array<QLine, 8> CornerMarkLines(QSize size) {
    const int w = size.width();
    const int h = size.height();
    const int l = kCornerMarkLength;
    return {QLine(0, 0, l, 0),         QLine(0, 0, 0, l),         QLine(w - l, 0, w, 0),
            QLine(w, 0, w, l),         QLine(0, h - l, 0, h),     QLine(0, h, l, h),
            QLine(w, h - l, w, h),     QLine(w - l, h, w, h)};
}

QRegion CornerMarkRegion(QSize size) {
    // A 3-pixel pen is centred on its line: one pixel either side of it.
    const int half = kCornerMarkWidth / 2;
    QRegion region;
    for (const QLine& line : CornerMarkLines(size)) {
        const QRect box = QRect(line.p1(), line.p2()).normalized();
        region += box.adjusted(-half, -half, half, half);
    }
    return region & QRect(QPoint(0, 0), size);
}

}  // namespace streamfront
