#pragma once

#include <QSize>

namespace streamfront {

// The primary display's size in physical pixels, each side capped at 1920 by 1080.
QSize CappedScreenSize();

}  // namespace streamfront
