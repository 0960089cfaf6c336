#pragma once
// Where the erasers wipe: the rectangle eraser's square (100 x 100 canvas pixels around the pointer) and
// the palm's box around four or more fingers, on the form and on the canvas.

#include <QPointF>
#include <QRectF>
#include <QSize>

#include <vector>

#include "Board/OperationPoint.h"
#include "Board/Viewport.h"

namespace board {

inline constexpr double kEraserHalfSide = 50.0;

// The square as drawn on the form: half side trunc(Zoom x 50), clipped to the form.
QRectF EraserFormRect(int x, int y, double zoom, QSize form);

// The wiped canvas square around form point (x, y), as a rectangle-erase point (left, top, right, bottom).
TOperationPoint EraserCanvasSquare(int x, int y, const BoardView& view, uint32_t stamp);

// The box around the touch points on the form: it starts from (W, H, 0, 0) and takes the minimum and
// maximum of the rounded-up coordinates.
QRectF PalmFormRect(const std::vector<QPointF>& touches, QSize form);

// The palm box on the canvas as a rectangle-erase point.
TOperationPoint PalmCanvasSquare(const QRectF& palm, const BoardView& view, uint32_t stamp);

// A rectangle-erase point as the rectangle it clears (right and bottom exclusive).
QRect ErasedRect(const TOperationPoint& square);

}  // namespace board
