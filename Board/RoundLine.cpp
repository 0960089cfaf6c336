#include "Board/RoundLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Board/PixelBlend.h"

namespace board {

namespace {

// One straight piece from (ax, ay) by (dx, dy).
struct Piece {
    double ax = 0;
    double ay = 0;
    double dx = 0;
    double dy = 0;
    double inverse_length_squared = 0;  // 0 for a piece of no length

    Piece(QPoint from, QPoint to) : ax(from.x()), ay(from.y()), dx(to.x() - from.x()), dy(to.y() - from.y()) {
        const double length_squared = dx * dx + dy * dy;
        inverse_length_squared = length_squared > 0 ? 1 / length_squared : 0;
    }

    double DistanceSquared(double x, double y) const {
        const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) * inverse_length_squared, 0.0, 1.0);
        const double ex = x - (ax + t * dx);
        const double ey = y - (ay + t * dy);
        return ex * ex + ey * ey;
    }

    // The x interval of the points on the line y that lie within distance r of the piece, or false when
    // the line misses. The set is convex (the piece swept by a disc): its slice is the hull of the slices
    // of the two end discs and of the body between them.
    bool Slice(double y, double r, double& low, double& high) const {
        low = std::numeric_limits<double>::infinity();
        high = -low;
        const auto disc = [&](double cx, double cy) {
            const double h = y - cy;
            if (h * h <= r * r) {
                const double w = std::sqrt(r * r - h * h);
                low = std::min(low, cx - w);
                high = std::max(high, cx + w);
            }
        };
        disc(ax, ay);
        disc(ax + dx, ay + dy);
        if (inverse_length_squared > 0) {
            const double scale = r * std::sqrt(inverse_length_squared);
            const double nx = -dy * scale;
            const double ny = dx * scale;
            const double corner_x[4] = {ax + nx, ax + dx + nx, ax + dx - nx, ax - nx};
            const double corner_y[4] = {ay + ny, ay + dy + ny, ay + dy - ny, ay - ny};
            for (int k = 0; k < 4; ++k) {
                const double px = corner_x[k];
                const double py = corner_y[k];
                const double qx = corner_x[(k + 1) % 4];
                const double qy = corner_y[(k + 1) % 4];
                if ((py - y) * (qy - y) > 0 || py == qy) {
                    continue;
                }
                const double x = px + (y - py) * (qx - px) / (qy - py);
                low = std::min(low, x);
                high = std::max(high, x);
            }
        }
        return low <= high;
    }
};

}  // namespace

void DrawRoundPolyline(QImage& target, const std::vector<QPoint>& points, int width, QRgb color,
                       InkRows rows) {
    if (points.size() < 2 || width <= 0 || target.isNull()) {
        return;
    }
    EnsureLayerFormat(target);
    const QRgb premultiplied = qPremultiply(color);
    const double radius = width / 2.0;
    // Pixels farther than radius + 0.5 from a piece get no coverage.
    const double reach = radius + 0.5;
    const double reach_squared = reach * reach;
    // Closer than this a pixel is fully covered; an opaque colour then needs no blending and no look at
    // the neighbouring pieces, since painting it twice changes nothing.
    const bool opaque = qAlpha(color) == 255;
    const double full = radius - 0.5;
    const double full_squared = full > 0 ? full * full : -1;
    // A line whose every piece misses the rows is not cut into pieces at all.
    const auto [lowest, highest] =
        std::minmax_element(points.begin(), points.end(), [](QPoint a, QPoint b) { return a.y() < b.y(); });
    if (std::ceil(highest->y() + reach) <= rows.top || std::floor(lowest->y() - reach) >= rows.bottom) {
        return;
    }
    uchar* const bits = target.bits();
    const qsizetype bytes_per_line = target.bytesPerLine();
    std::vector<Piece> pieces;
    pieces.reserve(points.size() - 1);
    for (size_t i = 1; i < points.size(); ++i) {
        pieces.emplace_back(points[i - 1], points[i]);
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const Piece* previous = i > 0 ? &pieces[i - 1] : nullptr;
        const Piece* next = i + 1 < pieces.size() ? &pieces[i + 1] : nullptr;
        const double top = std::min(piece.ay, piece.ay + piece.dy) - reach;
        const double bottom = std::max(piece.ay, piece.ay + piece.dy) + reach;
        const int y_begin = std::max({0, rows.top, static_cast<int>(std::floor(top))});
        const int y_end = std::min({target.height(), rows.bottom, static_cast<int>(std::ceil(bottom))});
        for (int y = y_begin; y < y_end; ++y) {
            const double centre_y = y + 0.5;
            double reach_low = 0;
            double reach_high = 0;
            if (!piece.Slice(centre_y, reach, reach_low, reach_high)) {
                continue;
            }
            // Pixels whose centre lies inside the slice; x + 0.5 is the centre of pixel x.
            const int x_begin = std::max(0, static_cast<int>(std::ceil(reach_low - 0.5)));
            const int x_end = std::min(target.width(), static_cast<int>(std::floor(reach_high - 0.5)) + 1);
            // The fully covered run of an opaque colour is filled without a look at each pixel.
            int fill_begin = x_end;
            int fill_end = x_end;
            double full_low = 0;
            double full_high = 0;
            if (opaque && full > 0 && piece.Slice(centre_y, full, full_low, full_high)) {
                fill_begin = std::max(x_begin, static_cast<int>(std::ceil(full_low - 0.5)));
                fill_end =
                    std::max(fill_begin, std::min(x_end, static_cast<int>(std::floor(full_high - 0.5)) + 1));
            }
            auto* line = reinterpret_cast<QRgb*>(bits + y * bytes_per_line);
            std::fill(line + fill_begin, line + fill_end, premultiplied);
            const auto edge_pixel = [&](int x) {
                const double centre_x = x + 0.5;
                const double own = piece.DistanceSquared(centre_x, centre_y);
                if (own >= reach_squared) {
                    return;
                }
                if (opaque && own <= full_squared) {
                    line[x] = premultiplied;
                    return;
                }
                // An edge pixel is painted once, by the nearest of three neighbouring pieces (ties go to
                // the earlier piece), so a corner is the union of its pieces without a seam.
                if (previous != nullptr && previous->DistanceSquared(centre_x, centre_y) <= own) {
                    return;
                }
                if (next != nullptr && next->DistanceSquared(centre_x, centre_y) < own) {
                    return;
                }
                const double coverage = std::min(1.0, reach - std::sqrt(own));
                BlendOver(line[x], ScalePixel(premultiplied, static_cast<uint32_t>(coverage * 255 + 0.5)));
            };
            for (int x = x_begin; x < fill_begin; ++x) {
                edge_pixel(x);
            }
            for (int x = fill_end; x < x_end; ++x) {
                edge_pixel(x);
            }
        }
    }
}

}  // namespace board
