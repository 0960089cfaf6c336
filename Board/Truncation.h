#pragma once
// Float to integer as the board converts: truncation toward zero, saturating instead of overflowing for
// values beyond the integer range (and for NaN, which gives the lowest value).

#include <limits>

namespace board {

inline int TruncateToInt(double value) {
    if (!(value > std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    if (!(value < std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}

}  // namespace board
