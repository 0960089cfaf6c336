#include "Board/PenStamps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Board/BoardResources.h"
#include "Board/PixelBlend.h"

namespace board {

namespace {

// The layer's pixels as one stamp line writes them: looked up once, not per stamp.
struct LayerPixels {
    uchar* bits;
    qsizetype bytes_per_line;
    int width;
    int height;
};

// A stamp over the layer, clipped to it and to the rows.
void BlendStamp(const LayerPixels& target, const QImage& stamp, int left, int top, InkRows rows) {
    const int y_begin = std::max({0, top, rows.top});
    const int y_end = std::min({target.height, top + stamp.height(), rows.bottom});
    if (y_begin >= y_end) {
        return;
    }
    const int x_begin = std::max(0, left);
    const int x_end = std::min(target.width, left + stamp.width());
    const uchar* const stamp_bits = stamp.constBits();
    const qsizetype stamp_bytes_per_line = stamp.bytesPerLine();
    for (int y = y_begin; y < y_end; ++y) {
        const auto* source =
            reinterpret_cast<const QRgb*>(stamp_bits + (y - top) * stamp_bytes_per_line) + (x_begin - left);
        auto* destination = reinterpret_cast<QRgb*>(target.bits + y * target.bytes_per_line) + x_begin;
        for (int x = x_begin; x < x_end; ++x) {
            BlendOver(*destination++, *source++);
        }
    }
}

}  // namespace

StampSet TintStamps(int colorIndex) {
    const QRgb mask = PenColors[static_cast<size_t>(ValidColorIndex(colorIndex))];
    StampSet stamps;
    for (int i = 0; i < kStampCount; ++i) {
        QImage tinted = DotBmps[static_cast<size_t>(i)].convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < tinted.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(tinted.scanLine(y));
            for (int x = 0; x < tinted.width(); ++x) {
                line[x] &= mask;
            }
        }
        // Kept premultiplied, the form the layers blend; the tinted channels are 0 or 255, so every
        // visible pixel keeps its ANDed value exactly.
        stamps[static_cast<size_t>(i)] = tinted.convertToFormat(kLayerFormat);
    }
    return stamps;
}

void SetPenColor(int colorIndex) {
    const int index = ValidColorIndex(colorIndex);
    if (index == TintIndex) {
        return;
    }
    TintedDotBmps = TintStamps(index);
    TintIndex = index;
}

std::vector<QPoint> StampLinePositions(const TOperationPoint& p1, const TOperationPoint& p2,
                                       common::HostBuild build) {
    if (p1 == p2) {
        return {QPoint(p1.X, p1.Y)};
    }
    const bool orvel = build == common::HostBuild::Orvel;
    const int first_step = orvel ? 1 : 0;
    // Orvel's build truncates the minor coordinate toward zero; Kelvane's rounds halves away from zero.
    const auto minor = [orvel](double value) {
        return static_cast<int>(orvel ? std::trunc(value) : std::round(value));
    };
    const int adx = std::abs(p2.X - p1.X);
    const int ady = std::abs(p2.Y - p1.Y);
    std::vector<QPoint> positions;
    if (adx > ady) {
        const int sx = p2.X > p1.X ? 1 : -1;
        const double m = (p2.Y > p1.Y ? 1.0 : -1.0) * ady / adx;
        positions.reserve(static_cast<size_t>(adx) + 1);
        for (int k = first_step; k <= adx; ++k) {
            positions.emplace_back(p1.X + k * sx, p1.Y + minor(m * k));
        }
    } else {
        const int sy = p2.Y > p1.Y ? 1 : -1;
        const double m = ady == 0 ? 0.0 : (p2.X > p1.X ? 1.0 : -1.0) * adx / ady;
        positions.reserve(static_cast<size_t>(ady) + 1);
        for (int k = first_step; k <= ady; ++k) {
            positions.emplace_back(p1.X + minor(m * k), p1.Y + k * sy);
        }
    }
    return positions;
}

void DrawStampLine(QImage& target, const TOperationPoint& p1, const TOperationPoint& p2, int size) {
    DrawStampLine(target, TintedDotBmps, p1, p2, size, InkRows{});
}

void DrawStampLine(QImage& target, const StampSet& stamps, const TOperationPoint& p1, const TOperationPoint& p2,
                   int size, InkRows rows) {
    const QImage& stamp = stamps[static_cast<size_t>(std::clamp(size, 1, kStampCount) - 1)];
    if (stamp.isNull() || target.isNull()) {
        return;
    }
    EnsureLayerFormat(target);
    const int half_width = stamp.width() / 2;
    const int half_height = stamp.height() / 2;
    // Every position lies between the ends' rows: a line whose stamps all miss the rows is not walked.
    const std::int64_t first_row = std::int64_t{std::min(p1.Y, p2.Y)} - half_height;
    const std::int64_t last_row = std::int64_t{std::max(p1.Y, p2.Y)} - half_height + stamp.height();
    if (last_row <= rows.top || first_row >= rows.bottom) {
        return;
    }
    const LayerPixels pixels{target.bits(), target.bytesPerLine(), target.width(), target.height()};
    for (const QPoint& position : StampLinePositions(p1, p2, common::CurrentHostBuild())) {
        BlendStamp(pixels, stamp, position.x() - half_width, position.y() - half_height, rows);
    }
}

}  // namespace board
