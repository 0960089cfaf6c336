#pragma once
// The board's millisecond clock (what timeGetTime gives the pointer routines): a monotonic count that
// wraps around at 2^32, so differences between two readings are taken as unsigned.

#include <cstdint>

namespace board {

uint32_t timeGetTime();

}  // namespace board
