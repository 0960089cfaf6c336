#pragma once
// One run of points of an operation. Only the soft pen starts further runs, at sharp corners; the new run
// begins with a copy of the previous run's last point.

#include <vector>

#include "Board/OperationPoint.h"

namespace board {

struct TOperationSegment {
    std::vector<TOperationPoint> Points;
};

}  // namespace board
