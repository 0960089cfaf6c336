#pragma once
// The soft pen's stamps: tinting them to a pen colour and stamping them along a line.

#include <QImage>
#include <QPoint>

#include <vector>

#include "Board/OperationPoint.h"
#include "Common/HostBuild.h"

namespace board {

// Tints TintedDotBmps for a colour index (cached in TintIndex): every pixel of each stamp ANDed with the
// colour value, so the white nib takes the colour and keeps its alpha.
void SetPenColor(int colorIndex);

// Where the stamps of a line from p1 to p2 go: one per pixel step along the longer axis. Kelvane's build
// includes p1 and rounds the minor coordinate, Orvel's starts one step after p1 and truncates it.
std::vector<QPoint> StampLinePositions(const TOperationPoint& p1, const TOperationPoint& p2,
                                       common::HostBuild build);

// Stamps the tinted picture of the given size (clamped to 1..20) along the line, each stamp unscaled and
// centred on its point, over what the target holds.
void DrawStampLine(QImage& target, const TOperationPoint& p1, const TOperationPoint& p2, int size);

}  // namespace board
