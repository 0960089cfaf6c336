#pragma once
// The hard pen's stroke: straight pieces from point to point, solid, with round ends and corners.

#include <QImage>
#include <QPoint>
#include <QRgb>

#include <vector>

#include "Board/InkRows.h"

namespace board {

// Draws the pieces points[i - 1] -> points[i] of the given width in an opaque or translucent colour,
// anti-aliased by pixel coverage. Where two neighbouring pieces overlap a pixel takes the coverage of the
// nearer one, so corners show no seams. Fewer than two points draw nothing.
// Only the given rows are written.
void DrawRoundPolyline(QImage& target, const std::vector<QPoint>& points, int width, QRgb color,
                       InkRows rows = {});

}  // namespace board
