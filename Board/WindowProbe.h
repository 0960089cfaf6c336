#pragma once
// The shell's build of the board shows its mirror form only while a certain window of another program is
// on screen. The program plugs in its window layer's look-up once in main; without one no window is found.

#include <QString>

#include <functional>

namespace board {

// True when a window of this class and caption exists and is visible.
using VisibleWindowProbe = std::function<bool(const QString& window_class, const QString& caption)>;

void SetVisibleWindowProbe(VisibleWindowProbe probe);
bool VisibleWindowExists(const QString& window_class, const QString& caption);

}  // namespace board
