#include "Board/BoardClock.h"

#include <chrono>

namespace board {

uint32_t timeGetTime() {
    const auto since_start = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count());
}

}  // namespace board
