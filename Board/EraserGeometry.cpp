#include "Board/EraserGeometry.h"

#include <algorithm>
#include <cmath>

namespace board {

QRectF EraserFormRect(int x, int y, double zoom, QSize form) {
    const int half = static_cast<int>(zoom * kEraserHalfSide);
    const double left = std::max(x - half, 0);
    const double top = std::max(y - half, 0);
    const double right = std::min(x + half, form.width());
    const double bottom = std::min(y + half, form.height());
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

TOperationPoint EraserCanvasSquare(int x, int y, const BoardView& view, uint32_t stamp) {
    const double cx = x / view.Zoom + view.ScrollX;
    const double cy = y / view.Zoom + view.ScrollY;
    TOperationPoint square;
    square.Stamp = stamp;
    square.X = static_cast<int32_t>(cx - kEraserHalfSide);
    square.Y = static_cast<int32_t>(cy - kEraserHalfSide);
    square.X2 = static_cast<int32_t>(cx + kEraserHalfSide);
    square.Y2 = static_cast<int32_t>(cy + kEraserHalfSide);
    return square;
}

QRectF PalmFormRect(const std::vector<QPointF>& touches, QSize form) {
    double left = form.width();
    double top = form.height();
    double right = 0;
    double bottom = 0;
    for (const QPointF& touch : touches) {
        const double x = std::ceil(touch.x());
        const double y = std::ceil(touch.y());
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

TOperationPoint PalmCanvasSquare(const QRectF& palm, const BoardView& view, uint32_t stamp) {
    const QPoint top_left = FormToCanvas(palm.left(), palm.top(), view);
    const QPoint bottom_right = FormToCanvas(palm.right(), palm.bottom(), view);
    TOperationPoint square;
    square.Stamp = stamp;
    square.X = top_left.x();
    square.Y = top_left.y();
    square.X2 = bottom_right.x();
    square.Y2 = bottom_right.y();
    return square;
}

QRect ErasedRect(const TOperationPoint& square) {
    return QRect(QPoint(square.X, square.Y), QPoint(square.X2 - 1, square.Y2 - 1)).normalized();
}

}  // namespace board
