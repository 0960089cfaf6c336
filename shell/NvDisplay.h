#pragma once
// One monitor of the shell's display list: Kelvane's record with the shell's kind and numbering, so the
// board and the base's rectangle functions take it as it stands.

#include "Common/NvDisplay.h"

namespace shell {

enum DisplayKind : int {
    KIND_PRIMARY = 0,
    KIND_ALONE = 1,     // at most 16:9 and at most 1200 pixels high
    KIND_COMBINED = 2,  // wider than 16:9
    KIND_HUGE = 3,      // at most 16:9 and higher than 1200 pixels
};

struct TNvDisplay : common::TNvDisplay {
    int Reserved = 0;
    int Kind = KIND_PRIMARY;
    int CombNo = 0;  // a combined display's position in CombDisplays, from 1; 0 for the others
};

}  // namespace shell
