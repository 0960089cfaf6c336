#include "Board/Operation.h"

namespace board {

void TOperation::AppendPoint(const TOperationPoint& point) {
    if (Segments.empty()) {
        Segments.emplace_back();
    }
    Segments.back().Points.push_back(point);
}

void TOperation::StartSegmentAtLastPoint() {
    if (Segments.empty() || Segments.back().Points.empty()) {
        return;
    }
    const TOperationPoint shared_point = Segments.back().Points.back();
    Segments.emplace_back();
    Segments.back().Points.push_back(shared_point);
}

}  // namespace board
