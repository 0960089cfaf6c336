#pragma once
// The grid of equal cells in which the mirror window shows up to six streams.

namespace receiver {

struct MirrorLayout {
    int Columns = 0;
    int Rows = 0;
    int CellWidth = 0;
    int CellHeight = 0;
    int GridWidth = 0;
    int GridHeight = 0;
};

// For count streams on a screen area, the largest stream being max_width by max_height.
MirrorLayout ComputeLayout(int count, int screen_width, int screen_height, int max_width, int max_height);

}  // namespace receiver
