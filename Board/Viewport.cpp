#include "Board/Viewport.h"

#include <algorithm>
#include <cmath>

#include "Board/Truncation.h"

namespace board {

namespace {

double ClampZoom(double zoom) {
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

}  // namespace

QSize PaintArea(int maxX, int maxY, QSize form, QSize background) {
    const int width = std::min(std::max(maxX + form.width() / 2, form.width()), background.width());
    const int height = std::min(std::max(maxY + form.height() / 2, form.height()), background.height());
    return {width, height};
}

QPoint ScrollLimits(QSize paintArea, QSize form, double zoom) {
    const int max_x = TruncateToInt(paintArea.width() - form.width() / zoom);
    const int max_y = TruncateToInt(paintArea.height() - form.height() / zoom);
    return {std::max(0, max_x), std::max(0, max_y)};
}

bool InScrollRange(int scrollX, int scrollY, QPoint limits) {
    return scrollX >= 0 && scrollX <= limits.x() && scrollY >= 0 && scrollY <= limits.y();
}

int ElasticScroll(int value, int limit) {
    if (value < 0) {
        return -TruncateToInt(std::pow(-static_cast<double>(value), 0.8));
    }
    if (value > limit) {
        return TruncateToInt(std::pow(static_cast<double>(value) - limit, 0.8) + limit);
    }
    return value;
}

QSize NavigatorExtent(int maxX, int maxY, QSize form, int scrollX, int scrollY) {
    return {std::max({maxX, form.width(), scrollX + form.width()}),
            std::max({maxY, form.height(), scrollY + form.height()})};
}

QPoint SpringBackStep(QPoint scroll, QPoint limits) {
    int x = scroll.x();
    int y = scroll.y();
    if (x < 0) {
        x = std::min(0, x + kSpringBackStepPixels);
    }
    if (y < 0) {
        y = std::min(0, y + kSpringBackStepPixels);
    }
    if (x > limits.x()) {
        x = std::max(limits.x(), x - kSpringBackStepPixels);
    }
    if (y > limits.y()) {
        y = std::max(limits.y(), y - kSpringBackStepPixels);
    }
    return {x, y};
}

std::optional<PaintRects> VisiblePaintRects(const BoardView& view, QSize form, QSize paintArea) {
    const int left = std::max(view.ScrollX, 0);
    const int top = std::max(view.ScrollY, 0);
    const int right = std::min(TruncateToInt(view.ScrollX + form.width() / view.Zoom), paintArea.width());
    const int bottom = std::min(TruncateToInt(view.ScrollY + form.height() / view.Zoom), paintArea.height());
    if (right <= left || bottom <= top) {
        return std::nullopt;
    }
    const int destination_left = left - view.ScrollX;
    const int destination_top = top - view.ScrollY;
    const int destination_width = TruncateToInt(view.Zoom * (right - left));
    const int destination_height = TruncateToInt(view.Zoom * (bottom - top));
    return PaintRects{QRect(left, top, right - left, bottom - top),
                      QRect(destination_left, destination_top, destination_width, destination_height)};
}

QPoint FormToCanvas(double fx, double fy, const BoardView& view) {
    return {TruncateToInt(fx / view.Zoom + view.ScrollX), TruncateToInt(fy / view.Zoom + view.ScrollY)};
}

double PinchZoom(PinchStart& start, int distance, double currentZoom) {
    if (start.Distance <= 0) {
        if (distance > 0) {
            start = PinchStart{currentZoom, distance};
        }
        return currentZoom;
    }
    return ClampZoom(start.Zoom * distance / start.Distance);
}

BoardView NavigatorButtonView(int button, const BoardView& view, QSize form, QSize canvas) {
    BoardView next = view;
    const double view_width = form.width() / view.Zoom;
    const double view_height = form.height() / view.Zoom;
    switch (button) {
        case kNavLeft:
            next.ScrollX = std::max(0, TruncateToInt(view.ScrollX - 0.5 * view_width));
            break;
        case kNavUp:
            next.ScrollY = std::max(0, TruncateToInt(view.ScrollY - 0.5 * view_height));
            break;
        case kNavRight:
            next.ScrollX = std::min(TruncateToInt(view.ScrollX + 0.5 * view_width),
                                    TruncateToInt(canvas.width() - view_width));
            break;
        case kNavDown:
            next.ScrollY = std::min(TruncateToInt(view.ScrollY + 0.5 * view_height),
                                    TruncateToInt(canvas.height() - view_height));
            break;
        case kNavZoomOut:
            next.Zoom = std::max(view.Zoom - 1, kMinZoom);
            next.ScrollX = std::min(view.ScrollX, TruncateToInt(form.width() - form.width() / next.Zoom));
            next.ScrollY = std::min(view.ScrollY, TruncateToInt(form.height() - form.height() / next.Zoom));
            break;
        case kNavZoomIn:
            next.Zoom = std::min(view.Zoom + 1, kMaxZoom);
            break;
        default:
            break;
    }
    return next;
}

}  // namespace board
