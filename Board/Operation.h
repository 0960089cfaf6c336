#pragma once
// One drawing or erasing action on a page. The page owns its operations and an operation its segments,
// so removing one from a page releases all of it.

#include <cstdint>
#include <vector>

#include "Board/OperationSegment.h"

namespace board {

enum OperationKind : int {
    kRectErase = 1,
    kLassoErase = 2,
    kSoftPen = 3,
    kHardPen = 4,
};

struct TOperation {
    // kRectErase, kLassoErase, kSoftPen or kHardPen.
    int Kind = kHardPen;
    // Every operation starts with one segment.
    std::vector<TOperationSegment> Segments = std::vector<TOperationSegment>(1);
    // Pens: stroke width in canvas pixels (3, 6 or 9); the rectangle erase stores 0.
    int Thickness = 0;
    // Pens: colour index 0..5 into PenColors; the rectangle erase stores 0.
    int Color = 0;
    // timeGetTime milliseconds at the pointer-down that began the operation.
    uint32_t Stamp = 0;

    // Pushes at the end of the last segment.
    void AppendPoint(const TOperationPoint& point);
    // Starts a new run whose first point repeats the last point of the current run, so consecutive runs
    // share their end point. Does nothing while the current run is empty.
    void StartSegmentAtLastPoint();
};

}  // namespace board
