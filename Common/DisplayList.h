#pragma once
// Kelvane's display list: every monitor (Displays), the teaching displays (ExtDisplays) and the console
// display (MainDisplay). Built on the main thread during start-up, read-only afterwards. Nothing is
// enumerated by static initialisation: the first enumeration happens in InitDisplays (called from main)
// or on the first RefreshDisplays / GetPrimaryDisplay.

#include <set>
#include <vector>

#include <QString>

#include "Common/Geometry.h"
#include "Common/NvDisplay.h"

namespace common {

// All monitors in enumeration order; the records belong to the list and live until the next refresh.
extern std::vector<TNvDisplay*> Displays;
// Teaching displays, in the same order; points into Displays.
extern std::vector<TNvDisplay*> ExtDisplays;
// The console display; points into Displays; null until the first RefreshDisplays.
extern TNvDisplay* MainDisplay;

// The load-time enumeration: fills Displays once (Ids from 1) when nothing has been enumerated yet.
void InitDisplays();

// Rebuilds the three values. A selection counts when it is not null, not empty and holds fewer names than
// there are monitors: selected monitors become teaching displays and the last unselected one the console
// display. Otherwise every monitor is a teaching display. With no console display chosen, MainDisplay is
// GetPrimaryDisplay() (which may throw). Pointers kept from before a refresh are invalid after it.
void RefreshDisplays(const std::set<QString>* selected);

// The first record flagged primary; throws Exception with an empty message when there is none.
TNvDisplay* GetPrimaryDisplay();

// A monitor's Scale in percent from its DPI (single-precision factor, truncated; 100 when unknown).
int ScaleOfDpi(int dpi);

// Bounds / WorkArea in logical units: left and top unchanged, width and height x 100 / Scale.
TRect GetDisplayBounds(const TNvDisplay* display);
TRect GetDisplayWorkArea(const TNvDisplay* display);

}  // namespace common
