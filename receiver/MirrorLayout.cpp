#include "receiver/MirrorLayout.h"

#include <cmath>

namespace receiver {

MirrorLayout ComputeLayout(int count, int screen_width, int screen_height, int max_width, int max_height) {
    MirrorLayout l;
    if (count <= 0 || max_width <= 0 || max_height <= 0) {
        return l;
    }
    if (count == 1) {
        l.Columns = l.Rows = 1;
    } else if (count == 2) {
        l.Columns = 2;
        l.Rows = 1;
    } else {
        // Rows that pictures fitted to the row height fill: the first row count whose columns hold them all.
        const double a = static_cast<double>(screen_width) / max_width;
        const double b = static_cast<double>(screen_height) / max_height;
        int c = 1;
        int k = 0;
        for (; c <= 20; c++) {
            k = static_cast<int>(std::ceil(a * c / b));
            if (k * c >= count) {
                break;
            }
        }
        k = k < 1 ? 1 : k;
        int r = 1;
        while (r * k < count) {
            r++;
        }
        int n = 1;
        while (r * n < count) {
            n++;
        }
        l.Rows = r;
        l.Columns = n;
    }
    l.CellWidth = screen_width / l.Columns;
    l.CellHeight = screen_height / l.Rows;
    l.GridWidth = l.CellWidth * l.Columns;
    l.GridHeight = l.CellHeight * l.Rows;
    return l;
}

}  // namespace receiver
