#pragma once
// The receiver's current projection code; empty while none is set. Main thread only.

#include <QString>

namespace streamfront {

extern QString ProjectionCode;

}  // namespace streamfront
