#pragma once
// The pictures of the cover's and the dial's designs that are not shared bitmaps, painted by code once.
// Everything a picture draws is opaque, so it looks the same with or without a compositor behind the
// cover's shape.

#include <QImage>

namespace kv::pictures {

// 200 x 200: the ring's background, a disc of radius 100 (tiles seamlessly).
const QImage& RingBackground();
// 200 x 200: the lines between the six sectors, inside the ring.
const QImage& SectorLines();
// 200 x 200: the drag indicator, a disc of radius kDragIndicatorRadius around the centre.
const QImage& DragIndicator();
inline constexpr int kDragIndicatorRadius = 60;
// 63 x 63: the up arrow that calls the navigation bar back.
const QImage& UpArrow();
// 72 x 50: the board icon.
const QImage& BoardIcon();

}  // namespace kv::pictures
