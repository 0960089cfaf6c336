#include "Board/RenderOperation.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <latch>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>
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

void DrawHardPen(QImage& ink, const TOperation& op, const TOperationSegment& segment, InkRows rows) {
    // A band the run misses by more than the pen's reach gets nothing from it: no need to gather its points.
    const auto [lowest, highest] = std::minmax_element(
        segment.Points.begin(), segment.Points.end(),
        [](const TOperationPoint& a, const TOperationPoint& b) { return a.Y < b.Y; });
    const std::int64_t margin = std::int64_t{std::max(op.Thickness, 0)} / 2 + 2;
    if (lowest == segment.Points.end() || std::int64_t{highest->Y} + margin < rows.top ||
        std::int64_t{lowest->Y} - margin > rows.bottom) {
        return;
    }
    std::vector<QPoint> points;
    points.reserve(segment.Points.size());
    for (const TOperationPoint& point : segment.Points) {
        points.emplace_back(point.X, point.Y);
    }
    const QPen& brush = ColorBrushes[static_cast<size_t>(ValidColorIndex(op.Color))];
    DrawRoundPolyline(ink, points, op.Thickness, brush.color().rgba(), rows);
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

int ClampRow(std::int64_t row) {
    return static_cast<int>(std::clamp<std::int64_t>(row, 0, std::numeric_limits<int>::max()));
}

// One stamp line of a soft-pen stroke.
struct StampStep {
    TOperationPoint from;
    TOperationPoint to;
    int size = 1;
    InkRows reach;  // the rows its stamps cover, so a band skips it without a call
};

// One run of a soft-pen stroke, handing each stamp line to draw; width carries the running stamp size from
// run to run.
template <typename Draw>
void WalkSoftPenSegment(const TOperation& op, const TOperationSegment& segment, bool is_last_segment, int& width,
                        const Draw& draw) {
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
            draw(prev, cur, size);
            width = next_width;
        } else {
            const int capped = std::min(next_width, 2 * thickness);
            const int to_end = TruncateToInt(Distance(prev, P[n - 1]));
            const double last_third = length / 3;
            if (tapers_at_end && last_third > to_end) {
                const int size =
                    std::max(1, TruncateToInt(static_cast<double>(capped) * to_end / last_third));
                draw(prev, cur, size);
                width = size;
            } else {
                draw(prev, cur, capped);
                width = capped;
            }
        }
        prev = cur;
    }
}

// Every stamp line of a soft-pen stroke in order, worked out once for all bands.
std::vector<StampStep> SoftPenSteps(const TOperation& op) {
    std::vector<StampStep> steps;
    int width = op.Thickness;
    for (size_t s = 0; s < op.Segments.size(); ++s) {
        WalkSoftPenSegment(op, op.Segments[s], s + 1 == op.Segments.size(), width,
                           [&](const TOperationPoint& from, const TOperationPoint& to, int size) {
                               const int height = DotBmps[static_cast<size_t>(std::clamp(size, 1, kStampCount) - 1)].height();
                               const std::int64_t top = std::int64_t{std::min(from.Y, to.Y)} - height / 2;
                               const std::int64_t bottom = std::int64_t{std::max(from.Y, to.Y)} - height / 2 + height;
                               steps.push_back(StampStep{from, to, size, InkRows{ClampRow(top), ClampRow(bottom)}});
                           });
    }
    return steps;
}

// A painter on the layer that writes only the given rows; an unbounded range sets no clip at all.
void ClipToRows(QPainter& painter, const QImage& ink, InkRows rows) {
    if (rows.top > 0 || rows.bottom < ink.height()) {
        painter.setClipRect(QRect(0, rows.top, ink.width(), rows.bottom - rows.top));
    }
}

// One operation into the given rows of ink, which is already in the layer form; soft pens stamp `stamps`,
// tinted for the operation's colour.
void RenderRows(const QImage& background, QImage& ink, const TOperation& op, const StampSet& stamps,
                InkRows rows, const std::vector<StampStep>* soft_steps = nullptr) {
    switch (op.Kind) {
        case kRectErase: {
            QPainter painter(&ink);
            ClipToRows(painter, ink, rows);
            for (const TOperationSegment& segment : op.Segments) {
                ClearRectangles(painter, segment);
            }
            break;
        }
        case kLassoErase: {
            QPainter painter(&ink);
            ClipToRows(painter, ink, rows);
            for (const TOperationSegment& segment : op.Segments) {
                FillLasso(painter, background, segment);
            }
            break;
        }
        case kSoftPen: {
            if (soft_steps != nullptr) {
                for (const StampStep& step : *soft_steps) {
                    if (step.reach.bottom <= rows.top || step.reach.top >= rows.bottom) {
                        continue;
                    }
                    DrawStampLine(ink, stamps, step.from, step.to, step.size, rows);
                }
                break;
            }
            // The running width carries from one segment into the next.
            int width = op.Thickness;
            for (size_t s = 0; s < op.Segments.size(); ++s) {
                WalkSoftPenSegment(op, op.Segments[s], s + 1 == op.Segments.size(), width,
                                   [&](const TOperationPoint& from, const TOperationPoint& to, int size) {
                                       DrawStampLine(ink, stamps, from, to, size, rows);
                                   });
            }
            break;
        }
        case kHardPen:
            for (const TOperationSegment& segment : op.Segments) {
                DrawHardPen(ink, op, segment, rows);
            }
            break;
        default:
            break;
    }
}

// The tinted stamps of every colour the page's soft pens use, made before any band starts.
std::array<std::optional<StampSet>, kPenColorCount> PageStamps(const TPage& page) {
    std::array<std::optional<StampSet>, kPenColorCount> stamps;
    for (const auto& operation : page.Operations) {
        if (operation->Kind == kSoftPen) {
            std::optional<StampSet>& entry = stamps[static_cast<size_t>(ValidColorIndex(operation->Color))];
            if (!entry) {
                entry = TintStamps(operation->Color);
            }
        }
    }
    return stamps;
}

// The rows an operation can write, so a band skips what cannot reach it; a lasso's curve may swing past its
// knots, so it reaches every band.
InkRows OperationRows(const TOperation& op) {
    if (op.Kind != kRectErase && op.Kind != kSoftPen && op.Kind != kHardPen) {
        return InkRows{};
    }
    std::int64_t top = std::numeric_limits<std::int64_t>::max();
    std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
    for (const TOperationSegment& segment : op.Segments) {
        for (const TOperationPoint& point : segment.Points) {
            if (op.Kind == kRectErase) {
                const QRect erased = ErasedRect(point);
                top = std::min<std::int64_t>(top, erased.top());
                bottom = std::max<std::int64_t>(bottom, std::int64_t{erased.bottom()} + 1);
            } else {
                top = std::min<std::int64_t>(top, point.Y);
                bottom = std::max<std::int64_t>(bottom, std::int64_t{point.Y} + 1);
            }
        }
    }
    if (top > bottom) {
        return InkRows{0, 0};
    }
    // A stamp is centred on its point, a hard pen's edge reaches half its width and a pixel beyond.
    std::int64_t margin = 1;
    if (op.Kind == kSoftPen) {
        for (const QImage& stamp : DotBmps) {
            margin = std::max<std::int64_t>(margin, stamp.height() + 1);
        }
    } else if (op.Kind == kHardPen) {
        margin = std::int64_t{std::max(op.Thickness, 0)} / 2 + 2;
    }
    return InkRows{ClampRow(top - margin), ClampRow(bottom + margin)};
}

// Fewer rows per band than this, or fewer operations on the page, and threads cost more than they save.
constexpr int kMinBandRows = 32;
constexpr size_t kMinBandedOperations = 16;
constexpr int kMaxBands = 8;
// Bands per thread ReplayPage cuts, so a thread that finishes a sparse band early takes another.
constexpr int kBandsPerThread = 4;

}  // namespace

void RenderOperation(const QImage& background, QImage& ink, const TOperation& op) {
    if (ink.isNull()) {
        return;
    }
    EnsureLayerFormat(ink);
    if (op.Kind == kSoftPen) {
        SetPenColor(op.Color);
    }
    RenderRows(background, ink, op, TintedDotBmps, InkRows{});
}

void ReplayPageInBands(const TPage& page, const QImage& background, QImage& ink, int bands, int threads) {
    ink.fill(Qt::transparent);
    if (ink.isNull()) {
        return;
    }
    EnsureLayerFormat(ink);
    bands = std::clamp(bands, 1, ink.height());
    if (bands == 1) {
        for (const auto& operation : page.Operations) {
            RenderOperation(background, ink, *operation);
        }
        return;
    }
    const auto stamps = PageStamps(page);
    std::vector<InkRows> reach;
    reach.reserve(page.Operations.size());
    for (const auto& operation : page.Operations) {
        reach.push_back(OperationRows(*operation));
    }
    // Taken once here: bits() on the shared layer from several threads would race on its detach count.
    uchar* const pixels = ink.bits();
    const int width = ink.width();
    const int height = ink.height();
    const qsizetype bytes_per_line = ink.bytesPerLine();
    // Ink gathers unevenly over a page, so threads take the next band from a shared counter instead of
    // owning one each; which thread replays a band does not change its bytes.
    std::atomic<int> next_band{0};
    // First every thread works out soft-pen stamp lines, one stroke at a time, so no band repeats them.
    std::vector<std::vector<StampStep>> soft_steps(page.Operations.size());
    std::atomic<size_t> next_stroke{0};
    const int thread_count = std::clamp(threads, 1, bands);
    std::latch steps_ready(thread_count);
    const auto replay_bands = [&] {
        for (size_t i = next_stroke++; i < page.Operations.size(); i = next_stroke++) {
            if (page.Operations[i]->Kind == kSoftPen) {
                soft_steps[i] = SoftPenSteps(*page.Operations[i]);
            }
        }
        steps_ready.arrive_and_wait();
        // A view of its own over the shared pixels: painters on one image may not run side by side.
        QImage view(pixels, width, height, bytes_per_line, kLayerFormat);
        for (int band = next_band++; band < bands; band = next_band++) {
            const InkRows rows{static_cast<int>(std::int64_t{height} * band / bands),
                               static_cast<int>(std::int64_t{height} * (band + 1) / bands)};
            for (size_t i = 0; i < page.Operations.size(); ++i) {
                if (reach[i].bottom <= rows.top || reach[i].top >= rows.bottom) {
                    continue;
                }
                const TOperation& operation = *page.Operations[i];
                const std::optional<StampSet>& tinted =
                    stamps[static_cast<size_t>(ValidColorIndex(operation.Color))];
                RenderRows(background, view, operation, tinted ? *tinted : TintedDotBmps, rows, &soft_steps[i]);
            }
        }
    };
    {
        const int helper_count = thread_count - 1;
        std::vector<std::jthread> helpers;
        helpers.reserve(static_cast<size_t>(helper_count));
        for (int t = 0; t < helper_count; ++t) {
            try {
                helpers.emplace_back(replay_bands);
            } catch (const std::system_error&) {
                // No thread to spare: the others take its strokes and bands.
                steps_ready.count_down(thread_count - 1 - static_cast<std::ptrdiff_t>(helpers.size()));
                break;
            }
        }
        replay_bands();
    }
    // As after a replay on one thread: the shared stamps carry the last soft pen's colour.
    for (auto it = page.Operations.rbegin(); it != page.Operations.rend(); ++it) {
        if ((*it)->Kind == kSoftPen) {
            SetPenColor((*it)->Color);
            break;
        }
    }
}

int ReplayBands(const TPage& page, const QImage& ink) {
    if (page.Operations.size() < kMinBandedOperations) {
        return 1;
    }
    const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    return std::clamp(ink.height() / kMinBandRows, 1, std::min(cores, kMaxBands));
}

void ReplayPage(const TPage& page, const QImage& background, QImage& ink) {
    const int threads = ReplayBands(page, ink);
    const int bands = threads == 1 ? 1 : std::clamp(ink.height() / kMinBandRows, threads, threads * kBandsPerThread);
    ReplayPageInBands(page, background, ink, bands, threads);
}

}  // namespace board
