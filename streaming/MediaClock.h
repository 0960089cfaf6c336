#pragma once
// The multimedia timer's clock: monotonic milliseconds in 64 bits, for pass periods and output deadlines.

#include <chrono>
#include <cstdint>

namespace streaming {

inline std::int64_t MediaClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace streaming
