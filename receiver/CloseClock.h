#pragma once
// The 32-bit millisecond tick count of the mirror screen's quiet period after the window was closed.

#include <cstdint>

namespace receiver {

uint32_t TickCount();
// Tests drive the clock; null gives the monotonic clock back.
void SetTickCountForTest(uint32_t (*clock)());

// Less than 3000 ms since the last close: connections are refused and mirror data dropped.
bool InQuietPeriod();
uint32_t LastCloseTime();
void SetLastCloseTime(uint32_t ticks);

}  // namespace receiver
