#include "Board/TurnAngle.h"

#include <cmath>
#include <numbers>

namespace board {

double DirectionAngle(double dx, double dy) {
    const double base = dx == 0 ? 90.0 : std::atan(std::fabs(dy / dx)) * 180.0 / std::numbers::pi;
    if (dx >= 0) {
        return dy >= 0 ? base : 360.0 - base;
    }
    return dy >= 0 ? 180.0 - base : 180.0 + base;
}

float TurnAngle(const TOperationPoint& A, const TOperationPoint& B, const TOperationPoint& C,
                const TOperationPoint& D) {
    if (A == B || C == D) {
        return 0;
    }
    const double t1 = DirectionAngle(static_cast<double>(B.X) - A.X, static_cast<double>(B.Y) - A.Y);
    const double t2 = DirectionAngle(static_cast<double>(D.X) - C.X, static_cast<double>(D.Y) - C.Y);
    const double d = std::fabs(t1 - t2);
    return static_cast<float>(d < 360.0 - d ? d : 360.0 - d);
}

}  // namespace board
