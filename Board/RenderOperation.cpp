#include "Board/RenderOperation.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Board/BoardResources.h"
#include "Board/CurveFitting.h"
#include "Board/EraserGeometry.h"
#include "Board/PenStamps.h"
#include "Board/PixelBlend.h"
#include "Board/RoundLine.h"
#include "Board/Truncation.h"
#include "Board/TurnAngle.h"

namespace board {

namespace {

double Distance(const TOperationPoint& a, const TOperationPoint& b) {
    return std::hypot(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y);
}

void ClearRectangles(QPainter& painter, const TOperationSegment& segment) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const TOperationPoint& point : segment.Points) {
        painter.fillRect(ErasedRect(point), Qt::transparent);
    }
}

void FillLasso(QPainter& painter, const QImage& background, const TOperationSegment& segment) {
    std::vector<QPoint> knots;
    knots.reserve(segment.Points.size());
    for (const TOperationPoint& point : segment.Points) {
        knots.emplace_back(point.X, point.Y);
    }
    std::vector<QPoint> first;
    std::vector<QPoint> second;
    if (!GetCurveControlPoints(knots, first, second)) {
        return;
    }
    QPainterPath path(knots[0]);
    for (size_t i = 1; i < knots.size(); ++i) {
        path.cubicTo(first[i - 1], second[i - 1], knots[i]);
    }
    path.closeSubpath();
    // The brush tiles the background from the layer's origin, so the inside becomes an exact copy of it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(path, background.isNull() ? QBrush(Qt::transparent) : QBrush(background));
}

void DrawHardPen(QImage& ink, const TOperation& op, const TOperationSegment& segment) {
    std::vector<QPoint> points;
    points.reserve(segment.Points.size());
    for (const TOperationPoint& point : segment.Points) {
        points.emplace_back(point.X, point.Y);
    }
    const QPen& brush = ColorBrushes[static_cast<size_t>(ValidColorIndex(op.Color))];
    DrawRoundPolyline(ink, points, op.Thickness, brush.color().rgba());
}

// The width the pen aims at for one step: thicker when slower than the stroke's average, thinner when
// faster. A stroke without duration, or a step without time or distance, has no speed to compare and
// aims at 0.
int SoftPenTarget(double length, int32_t duration_ms, double step_distance, uint32_t step_ms, int thickness) {
    if (duration_ms <= 0 || step_ms == 0 || step_distance <= 0) {
        return 0;
    }
    const double average_speed = length / duration_ms;
    const double speed = step_distance / step_ms;
    const double target = std::sqrt(average_speed / speed) * thickness;
    return std::isfinite(target) ? TruncateToInt(target) : 0;
}

// One run of a soft-pen stroke; width carries the running stamp size from run to run.
void DrawSoftPenSegment(QImage& ink, const TOperation& op, const TOperationSegment& segment,
                        bool is_last_segment, int& width) {
    const std::vector<TOperationPoint>& P = segment.Points;
    const size_t n = P.size();
    if (n < 2) {
        return;
    }
    const int direction = static_cast<int>(
        DirectionAngle(static_cast<double>(P[n - 1].X) - P[0].X, static_cast<double>(P[n - 1].Y) - P[0].Y));
    double length = 0;
    for (size_t i = 1; i < n; ++i) {
        length += Distance(P[i - 1], P[i]);
    }
    const auto duration_ms = static_cast<int32_t>(P[n - 1].Stamp - P[0].Stamp);
    const bool rising = direction >= 181 && direction <= 329;
    const bool tapers_at_end = direction >= 121 && direction <= 180 && is_last_segment;
    const int thickness = op.Thickness;

    TOperationPoint prev = P[0];
    for (size_t i = 1; i < n; ++i) {
        const TOperationPoint& cur = P[i];
        int next_width = width;
        if (cur == prev) {
            if (length > 30 && i >= 4 && P[i - 2] == prev) {
                continue;
            }
            // A resting pen spreads by one per repeated sample.
            next_width = length >= 10 ? width + 1 : std::max(width, thickness);
        } else {
            const int target =
                SoftPenTarget(length, duration_ms, Distance(prev, cur), cur.Stamp - prev.Stamp, thickness);
            next_width = width >= target ? std::max(target, width - 1) : std::min(target, width + 1);
        }
        if (rising) {
            // Rising strokes thin out toward their end. Rising implies an upward run, so length > 0.
            const double to_end = Distance(prev, P[n - 1]);
            const int size = length > 0 ? std::max(1, TruncateToInt(next_width * to_end / length)) : 1;
            DrawStampLine(ink, prev, cur, size);
            width = next_width;
        } else {
            const int capped = std::min(next_width, 2 * thickness);
            const int to_end = TruncateToInt(Distance(prev, P[n - 1]));
            const double last_third = length / 3;
            if (tapers_at_end && last_third > to_end) {
                const int size =
                    std::max(1, TruncateToInt(static_cast<double>(capped) * to_end / last_third));
                DrawStampLine(ink, prev, cur, size);
                width = size;
            } else {
                DrawStampLine(ink, prev, cur, capped);
                width = capped;
            }
        }
        prev = cur;
    }
}

}  // namespace

void RenderOperation(const QImage& background, QImage& ink, const TOperation& op) {
    if (ink.isNull()) {
        return;
    }
    EnsureLayerFormat(ink);
    switch (op.Kind) {
        case kRectErase: {
            QPainter painter(&ink);
            for (const TOperationSegment& segment : op.Segments) {
                ClearRectangles(painter, segment);
            }
            break;
        }
        case kLassoErase: {
            QPainter painter(&ink);
            for (const TOperationSegment& segment : op.Segments) {
                FillLasso(painter, background, segment);
            }
            break;
        }
        case kSoftPen: {
            SetPenColor(op.Color);
            // The running width carries from one segment into the next.
            int width = op.Thickness;
            for (size_t s = 0; s < op.Segments.size(); ++s) {
                DrawSoftPenSegment(ink, op, op.Segments[s], s + 1 == op.Segments.size(), width);
            }
            break;
        }
        case kHardPen:
            for (const TOperationSegment& segment : op.Segments) {
                DrawHardPen(ink, op, segment);
            }
            break;
        default:
            break;
    }
}

void ReplayPage(const TPage& page, const QImage& background, QImage& ink) {
    ink.fill(Qt::transparent);
    for (const auto& operation : page.Operations) {
        RenderOperation(background, ink, *operation);
    }
}

}  // namespace board
