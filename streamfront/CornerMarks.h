#pragma once
// The eight 3-pixel strokes at the corners of a W x H form that mark a running broadcast.

#include <QLine>
#include <QRegion>
#include <QSize>
#include <array>

namespace streamfront {

inline constexpr int kCornerMarkLength = 50;
inline constexpr int kCornerMarkWidth = 3;

std::array<QLine, 8> CornerMarkLines(QSize size);
// The pixels the strokes cover inside the form, as the window's shape.
QRegion CornerMarkRegion(QSize size);

}  // namespace streamfront
