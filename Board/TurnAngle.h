#pragma once
// How sharply a path turns, and the direction angle the board uses for it and for the soft pen.

#include "Board/OperationPoint.h"

namespace board {

// Direction of (dx, dy) in degrees, 0 to below 360, with y pointing down: 0 right, 90 down, 180 left,
// 270 up. (0, 0) gives 90.
double DirectionAngle(double dx, double dy);

// Smallest angle, 0 to 180 degrees, between the direction A->B and the direction C->D; 0 when A equals B
// or C equals D.
float TurnAngle(const TOperationPoint& A, const TOperationPoint& B, const TOperationPoint& C,
                const TOperationPoint& D);

}  // namespace board
