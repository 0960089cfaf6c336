#pragma once
// Smooth outline of a lasso: the natural cubic spline through integer knots, written as Bezier pieces.

#include <QPoint>

#include <vector>

namespace board {

// With n + 1 knots there are n pieces; piece i runs from knots[i] to knots[i + 1] with the control points
// first[i] and second[i]. Fewer than two knots: writes "输入点至少是2个" to standard output, returns false
// and leaves first and second as they were.
bool GetCurveControlPoints(const std::vector<QPoint>& knots, std::vector<QPoint>& first,
                           std::vector<QPoint>& second);

// Thomas algorithm for the spline's tridiagonal system (diagonal 2, 4, ..., 4, 3.5; off-diagonals 1).
std::vector<double> SolveFirstControlPoints(const std::vector<double>& rhs);

}  // namespace board
