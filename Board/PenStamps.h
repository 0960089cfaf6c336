#pragma once
// The soft pen's stamps: tinting them to a pen colour and stamping them along a line.

#include <QImage>
#include <QPoint>

#include <array>
#include <vector>

#include "Board/BoardResources.h"
#include "Board/InkRows.h"
#include "Board/OperationPoint.h"
#include "Common/HostBuild.h"

namespace board {

using StampSet = std::array<QImage, kStampCount>;

// DotBmps tinted for a colour index: every pixel of each stamp ANDed with the colour value, so the white nib
// takes the colour and keeps its alpha.
StampSet TintStamps(int colorIndex);

// Tints TintedDotBmps for a colour index (cached in TintIndex).
void SetPenColor(int colorIndex);

// Where the stamps of a line from p1 to p2 go: one per pixel step along the longer axis. Kelvane's build
// includes p1 and rounds the minor coordinate, Orvel's starts one step after p1 and truncates it.
std::vector<QPoint> StampLinePositions(const TOperationPoint& p1, const TOperationPoint& p2,
                                       common::HostBuild build);

// Stamps the tinted picture of the given size (clamped to 1..20) along the line, each stamp unscaled and
// centred on its point, over what the target holds.
void DrawStampLine(QImage& target, const TOperationPoint& p1, const TOperationPoint& p2, int size);
// The same with the given stamps, writing only the given rows.
void DrawStampLine(QImage& target, const StampSet& stamps, const TOperationPoint& p1, const TOperationPoint& p2,
                   int size, InkRows rows);

}  // namespace board
