// The lasso's spline control points and the turn angle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Board/CurveFitting.h"
#include "Board/TurnAngle.h"

namespace board {
namespace {

TEST(CurveControlPointsTest, TwoKnotsGiveTheStraightLineTruncatedTowardZero) {
    struct Case {
        QPoint a, b, first, second;
    };
    const Case cases[] = {
        {{0, 0}, {3, 6}, {1, 2}, {2, 4}},
        {{0, 0}, {2, 2}, {0, 0}, {0, 0}},
        {{0, 0}, {-2, -5}, {0, -1}, {0, -2}},
        {{10, 20}, {40, 20}, {20, 20}, {30, 20}},
    };
    for (const Case& c : cases) {
        std::vector<QPoint> first;
        std::vector<QPoint> second;
        ASSERT_TRUE(GetCurveControlPoints({c.a, c.b}, first, second));
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(first[0], c.first) << c.b.x() << "," << c.b.y();
        EXPECT_EQ(second[0], c.second) << c.b.x() << "," << c.b.y();
    }
}

TEST(CurveControlPointsTest, CollinearEvenlySpacedKnotsKeepControlPointsOnTheLine) {
    std::vector<QPoint> first;
    std::vector<QPoint> second;
    ASSERT_TRUE(GetCurveControlPoints({{0, 0}, {30, 30}, {60, 60}}, first, second));
    ASSERT_EQ(first.size(), 2u);
    // x = SolveFirstControlPoints([60, 150]) = [10, 40] on both axes.
    EXPECT_EQ(first[0], QPoint(10, 10));
    EXPECT_EQ(second[0], QPoint(20, 20));
    EXPECT_EQ(first[1], QPoint(40, 40));
    EXPECT_EQ(second[1], QPoint(50, 50));
}

TEST(CurveControlPointsTest, FewerThanTwoKnotsFailAndLeaveTheOutputs) {
    std::vector<QPoint> first = {{7, 7}};
    std::vector<QPoint> second = {{8, 8}, {9, 9}};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(GetCurveControlPoints({{5, 5}}, first, second));
    EXPECT_FALSE(GetCurveControlPoints({}, first, second));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("输入点至少是2个"), std::string::npos);
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(second.size(), 2u);
}

TEST(CurveControlPointsTest, InnerPiecesJoinSmoothly) {
    // Where two pieces meet, the knot lies midway between the incoming and the outgoing control point
    // (equal first derivatives), up to the truncation of the results.
    const std::vector<QPoint> knots = {{0, 0}, {100, 40}, {160, 200}, {40, 260}, {-30, 120}};
    std::vector<QPoint> first;
    std::vector<QPoint> second;
    ASSERT_TRUE(GetCurveControlPoints(knots, first, second));
    ASSERT_EQ(first.size(), 4u);
    for (size_t i = 1; i < knots.size() - 1; ++i) {
        EXPECT_NEAR(second[i - 1].x() + first[i].x(), 2 * knots[i].x(), 2) << i;
        EXPECT_NEAR(second[i - 1].y() + first[i].y(), 2 * knots[i].y(), 2) << i;
    }
}

TEST(SolveFirstControlPointsTest, SolvesTheTridiagonalSystem) {
    const std::vector<double> rhs = {6, 20, 30, 17};
    const std::vector<double> x = SolveFirstControlPoints(rhs);
    ASSERT_EQ(x.size(), 4u);
    // Rows: 2 1 / 1 4 1 / 1 4 1 / 1 3.5.
    EXPECT_NEAR(2 * x[0] + x[1], rhs[0], 1e-9);
    EXPECT_NEAR(x[0] + 4 * x[1] + x[2], rhs[1], 1e-9);
    EXPECT_NEAR(x[1] + 4 * x[2] + x[3], rhs[2], 1e-9);
    EXPECT_NEAR(x[2] + 3.5 * x[3], rhs[3], 1e-9);
    EXPECT_TRUE(SolveFirstControlPoints({}).empty());
    EXPECT_DOUBLE_EQ(SolveFirstControlPoints({5}).at(0), 2.5);
}

TOperationPoint Pt(int x, int y) {
    TOperationPoint point;
    point.X = x;
    point.Y = y;
    return point;
}

// A point at the given direction from the origin, far enough for the angle to survive the integer grid.
TOperationPoint Toward(double degrees) {
    const double radians = degrees * M_PI / 180.0;
    return Pt(static_cast<int>(std::lround(100000 * std::cos(radians))),
              static_cast<int>(std::lround(100000 * std::sin(radians))));
}

TEST(TurnAngleTest, SmallestAngleBetweenTwoDirections) {
    struct Case {
        double first_degrees;
        double second_degrees;
        float expected;
    };
    const Case cases[] = {
        {350, 10, 20}, {10, 350, 20}, {0, 180, 180},   {90, 270, 180},
        {45, 45, 0},   {30, 120, 90}, {200, 340, 140},
    };
    const TOperationPoint origin = Pt(0, 0);
    for (const Case& c : cases) {
        EXPECT_NEAR(TurnAngle(origin, Toward(c.first_degrees), origin, Toward(c.second_degrees)), c.expected,
                    1e-3)
            << c.first_degrees << " -> " << c.second_degrees;
    }
}

TEST(TurnAngleTest, ZeroLengthDirectionsGiveZero) {
    EXPECT_EQ(TurnAngle(Pt(5, 5), Pt(5, 5), Pt(0, 0), Pt(0, 10)), 0.0f);
    EXPECT_EQ(TurnAngle(Pt(0, 0), Pt(0, 10), Pt(3, 3), Pt(3, 3)), 0.0f);
}

TEST(DirectionAngleTest, YPointsDown) {
    EXPECT_DOUBLE_EQ(DirectionAngle(1, 0), 0);
    EXPECT_DOUBLE_EQ(DirectionAngle(0, 1), 90);
    EXPECT_DOUBLE_EQ(DirectionAngle(-1, 0), 180);
    EXPECT_DOUBLE_EQ(DirectionAngle(0, -1), 270);
    EXPECT_DOUBLE_EQ(DirectionAngle(0, 0), 90);
    EXPECT_NEAR(DirectionAngle(-1, -1), 225, 1e-9);
    EXPECT_NEAR(DirectionAngle(1, -1), 315, 1e-9);
    EXPECT_NEAR(DirectionAngle(-1, 1), 135, 1e-9);
}

}  // namespace
}  // namespace board
