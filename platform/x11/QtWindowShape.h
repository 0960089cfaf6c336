#pragma once
// The shape of one of our top-level Qt windows (X Shape): the input shape is where it takes the pointer,
// clicks elsewhere reaching the windows below; the visible shape is where it is drawn at all, so that on a
// screen without a compositing manager a translucent overlay covers nothing beside what it shows.
// Regions are in the widget's own logical coordinates. Off X11 (offscreen tests) nothing happens and the
// calls answer false. A shape lives with the native window: set it again after Qt makes that anew.

#include <QRegion>

class QWidget;

namespace platform::x11 {

bool SetInputShape(QWidget& window, const QRegion& region);
bool SetVisibleShape(QWidget& window, const QRegion& region);
// The whole window drawn again.
bool ClearVisibleShape(QWidget& window);

}  // namespace platform::x11
