#include "Board/CurveFitting.h"

#include <cstdint>
#include <cstdio>

namespace board {

namespace {

// The right-hand side of one axis. The sums are taken in 64 bits so far-out knots cannot overflow them.
template <typename Coordinate>
std::vector<double> RightHandSide(const std::vector<QPoint>& knots, Coordinate coordinate) {
    const size_t n = knots.size() - 1;
    std::vector<double> rhs(n);
    rhs[0] = coordinate(knots[0]) + 2 * coordinate(knots[1]);
    for (size_t i = 1; i + 1 < n; ++i) {
        rhs[i] = 4 * coordinate(knots[i]) + 2 * coordinate(knots[i + 1]);
    }
    rhs[n - 1] = (8 * coordinate(knots[n - 1]) + coordinate(knots[n])) * 0.5;
    return rhs;
}

}  // namespace

std::vector<double> SolveFirstControlPoints(const std::vector<double>& rhs) {
    const size_t n = rhs.size();
    std::vector<double> x(n);
    if (n == 0) {
        return x;
    }
    std::vector<double> tmp(n);
    double b = 2.0;
    x[0] = rhs[0] * 0.5;
    for (size_t i = 1; i < n; ++i) {
        tmp[i] = 1 / b;
        b = (i < n - 1 ? 4.0 : 3.5) - tmp[i];
        x[i] = (rhs[i] - x[i - 1]) / b;
    }
    for (size_t j = n - 1; j >= 1; --j) {
        x[j - 1] -= tmp[j] * x[j];
    }
    return x;
}

bool GetCurveControlPoints(const std::vector<QPoint>& knots, std::vector<QPoint>& first,
                           std::vector<QPoint>& second) {
    if (knots.size() < 2) {
        std::fputs("输入点至少是2个\n", stdout);
        return false;
    }
    const size_t n = knots.size() - 1;
    first.resize(n);
    second.resize(n);
    if (n == 1) {
        // One piece is the straight line; integer thirds truncate toward zero.
        first[0] = QPoint((2 * knots[0].x() + knots[1].x()) / 3, (2 * knots[0].y() + knots[1].y()) / 3);
        second[0] = QPoint(2 * first[0].x() - knots[0].x(), 2 * first[0].y() - knots[0].y());
        return true;
    }
    const std::vector<double> x =
        SolveFirstControlPoints(RightHandSide(knots, [](QPoint p) { return int64_t{p.x()}; }));
    const std::vector<double> y =
        SolveFirstControlPoints(RightHandSide(knots, [](QPoint p) { return int64_t{p.y()}; }));
    for (size_t i = 0; i < n; ++i) {
        first[i] = QPoint(static_cast<int>(x[i]), static_cast<int>(y[i]));
        if (i < n - 1) {
            second[i] = QPoint(static_cast<int>(2 * knots[i + 1].x() - x[i + 1]),
                               static_cast<int>(2 * knots[i + 1].y() - y[i + 1]));
        } else {
            second[i] = QPoint(static_cast<int>((knots[n].x() + x[n - 1]) * 0.5),
                               static_cast<int>((knots[n].y() + y[n - 1]) * 0.5));
        }
    }
    return true;
}

}  // namespace board
