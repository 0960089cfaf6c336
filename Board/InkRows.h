#pragma once
// The rows of an ink layer one writer may touch: a page replay in bands gives each thread its own rows, so no
// two threads write one pixel.

#include <limits>

namespace board {

struct InkRows {
    int top = 0;                                   // first row written
    int bottom = std::numeric_limits<int>::max();  // one past the last row written
};

}  // namespace board
