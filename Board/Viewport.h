#pragma once
// The arithmetic of a board's view: which part of the canvas is shown and where, how far it may scroll,
// the elastic give past the edges, the spring-back steps and the pinch and navigator zoom. Canvas point
// (x, y) shows at form point ((x - ScrollX) x Zoom, (y - ScrollY) x Zoom).

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace board {

inline constexpr double kMinZoom = 1.0;
inline constexpr double kMaxZoom = 3.0;
// The spring-back moves the view back by this much per axis and step.
inline constexpr int kSpringBackStepPixels = 100;
inline constexpr int kSpringBackIntervalMs = 40;

struct BoardView {
    double Zoom = 1.0;
    int ScrollX = 0;
    int ScrollY = 0;
    bool operator==(const BoardView&) const = default;
};

// The canvas part one may scroll over: half a screen beyond the farthest ink, at least one screen, never
// beyond the background.
QSize PaintArea(int maxX, int maxY, QSize form, QSize background);

// MaxScrollX and MaxScrollY. A paint area narrower (or lower) than the form would give a negative limit,
// against which the spring-back could never settle, so the limits stop at 0.
QPoint ScrollLimits(QSize paintArea, QSize form, double zoom);

bool InScrollRange(int scrollX, int scrollY, QPoint limits);

// One axis of the elastic over-scroll: the excess d beyond 0 or the limit becomes trunc(d^0.8).
int ElasticScroll(int value, int limit);

// What the navigator shows: EW = max(MaxX, W, ScrollX + W), EH likewise.
QSize NavigatorExtent(int maxX, int maxY, QSize form, int scrollX, int scrollY);

// One spring-back step: each out-of-range scroll value moves kSpringBackStepPixels toward its range.
QPoint SpringBackStep(QPoint scroll, QPoint limits);

// The canvas rectangle that is visible (intersected with the paint area) and the form rectangle it is drawn
// into; nothing when no canvas is visible.
struct PaintRects {
    QRect Source;
    QRect Destination;
};
std::optional<PaintRects> VisiblePaintRects(const BoardView& view, QSize form, QSize paintArea);

// Form point to canvas point for the gestures and the erasers: trunc(f / Zoom + Scroll).
QPoint FormToCanvas(double fx, double fy, const BoardView& view);

// Where a pinch began. A pinch that starts with both fingers at one point has no distance to compare
// against; it starts for real at the first move that parts them.
struct PinchStart {
    double Zoom = 1.0;
    int Distance = 0;
};
// The zoom for the fingers' current distance, within kMinZoom..kMaxZoom. While the start distance is 0 the
// zoom stays as it is, and the first positive distance becomes the start.
double PinchZoom(PinchStart& start, int distance, double currentZoom);

// The six navigator buttons, in button order.
enum NavButton : int {
    kNavLeft = 0,
    kNavUp = 1,
    kNavRight = 2,
    kNavDown = 3,
    kNavZoomOut = 4,
    kNavZoomIn = 5,
};
inline constexpr int kNavButtonCount = 6;

// The view after a navigator button: arrows move half a screen (right and down stop at the canvas edge),
// zoom buttons step by 1 within the limits; zooming out keeps the view inside the first screen.
BoardView NavigatorButtonView(int button, const BoardView& view, QSize form, QSize canvas);

}  // namespace board
