#pragma once
// The shell's display list: every monitor that was not left out (Displays) and the non-primary ones sorted
// by shape into alone, combined and huge displays. Built at start-up before the main form and again by
// RefreshDisplays; main thread only. Records live until the next refresh: take what is needed at once.

#include <set>
#include <vector>

#include <QString>

#include "Common/Geometry.h"
#include "shell/NvDisplay.h"

namespace shell {

extern std::vector<TNvDisplay*> Displays;  // owns the records (through the list's storage)
extern std::vector<TNvDisplay*> AloneDisplays;
extern std::vector<TNvDisplay*> CombDisplays;
extern std::vector<TNvDisplay*> HugeDisplays;
// Monitors enumerated so far (the left-out ones included); the names being left out, during a refresh only.
extern int DisplayCounter;
extern const std::set<QString>* ExcludedDisplays;

// Enumerates the monitors again; excluded names a set of device names to leave out (never the primary),
// used only during the call.
void RefreshDisplays(const std::set<QString>* excluded = nullptr);
// The first primary record; throws common::Exception with an empty message when there is none.
TNvDisplay* GetPrimaryDisplay();
// Kind of a non-primary monitor of this size.
int KindOfSize(int width, int height);

// The rectangles in logical units (Common's formula: width and height x 100 / Scale).
common::TRect GetDisplayBounds(const TNvDisplay* display);
common::TRect GetDisplayWorkArea(const TNvDisplay* display);

}  // namespace shell
