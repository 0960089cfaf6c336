#pragma once

#include <QRect>
#include <QSize>

namespace streamfront {

// The primary display's size in physical pixels, each side capped at 1920 by 1080.
QSize CappedScreenSize();
// The first monitor's size, capped the same way.
QSize CappedFirstMonitorSize();
// Where the primary display lies, in physical pixels.
QRect PrimaryDisplayBounds();

}  // namespace streamfront
