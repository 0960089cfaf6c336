#pragma once
// QorRoom's display list, built once at program start (EnumDisplays, called from main before any form)
// and read-only afterwards. QorSubProcess builds the same list.

#include <vector>

#include "room/NvDisplay.h"

namespace room {

extern std::vector<TNvDisplay*> Displays;
extern std::vector<TNvDisplay*> AloneDisplays;
extern std::vector<TNvDisplay*> CombDisplays;
extern std::vector<TNvDisplay*> HugeDisplays;

// Fills the four lists from the monitors of the desktop (writing a "Monitor Device:" line for each);
// a second call builds them afresh.
void EnumDisplays();

// The work area with its size in logical units (x 100 / Scale); left and top stay physical.
TRect GetDisplayWorkArea(const TNvDisplay* display);

// The first primary record; raises common::Exception with an empty text when there is none.
TNvDisplay* GetPrimaryDisplay();

}  // namespace room
