#pragma once
// One monitor of QorRoom's display list.

#include <QString>

#include "Common/Geometry.h"

namespace room {

using common::TRect;

struct TNvDisplay {
    int Id = 0;  // position in the enumeration, from 1
    QString DeviceName;
    bool IsPrimary = false;
    int Scale = 100;  // percent
    TRect Bounds;     // physical pixels of the virtual screen
    TRect WorkArea;
    int Kind = 0;       // non-primary monitors: 1 alone, 2 combined (wider than 16:9), 3 huge; 0 primary
    int CombIndex = 0;  // combined monitors: 1-based place in CombDisplays
};

}  // namespace room
