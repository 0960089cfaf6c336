#pragma once
// Shared fixture of the rendering tests: the board's resources loaded once, a small canvas, and helpers
// to build operations and read pixels.

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <initializer_list>
#include <memory>

#include "Board/Operation.h"

namespace board::testing_support {

// Loads the board's resources (once per test program) with the temporary folder in a private place.
void EnsureBoardResources();

TOperationPoint Pt(int x, int y, uint32_t stamp = 0);
TOperationPoint Square(int left, int top, int right, int bottom);

std::unique_ptr<TOperation> MakeOperation(int kind, int thickness, int color,
                                          std::initializer_list<TOperationPoint> points);
// A straight stroke sampled every step pixels at an even speed (step_ms between samples).
std::unique_ptr<TOperation> StraightStroke(int kind, int thickness, int color, QPoint from, QPoint to,
                                           int step, uint32_t step_ms);

QImage NewInkLayer(int width, int height);
// The smallest rectangle that holds every pixel with alpha above zero; null for a transparent layer.
QRect InkBounds(const QImage& ink);
// How many rows of one column carry ink.
int InkRowsInColumn(const QImage& ink, int x);

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace board::testing_support
