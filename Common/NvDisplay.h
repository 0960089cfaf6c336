#pragma once
// One monitor of Kelvane's display list, as the latest enumeration found it.

#include <QString>

#include "Common/Geometry.h"

namespace common {

struct TNvDisplay {
    int Id = 0;              // position in the latest enumeration, from 1
    bool IsPrimary = false;  // the system's primary monitor
    int Scale = 100;         // percent: DPI / 96 x 100, truncated
    TRect Bounds;            // monitor rectangle, physical pixels of the virtual screen
    TRect WorkArea;          // the monitor's work area, physical pixels
    QString DeviceName;      // the monitor's name (RandR monitor name); what the settings select by
};

}  // namespace common
