#pragma once
// One sampled point of a board operation.

#include <cstdint>

namespace board {

struct TOperationPoint {
    // timeGetTime milliseconds when the point was sampled.
    uint32_t Stamp = 0;
    // Pens and lassos: the point. Rectangle erase: left and top edge of the wiped square.
    int32_t X = 0;
    int32_t Y = 0;
    // Pens and lassos leave these at 0; a rectangle erase keeps the right and bottom edge here.
    int32_t X2 = 0;
    int32_t Y2 = 0;
};

// The pointer routines and the renderer skip repeated samples: the stamp does not take part.
inline bool operator==(const TOperationPoint& a, const TOperationPoint& b) {
    return a.X == b.X && a.Y == b.Y && a.X2 == b.X2 && a.Y2 == b.Y2;
}

}  // namespace board
