#include <gtest/gtest.h>

#include "receiver/MirrorLayout.h"

using receiver::ComputeLayout;

TEST(MirrorLayout, CellsForOneToSixStreams) {
    struct Case {
        int count, max_w, max_h;
        int columns, rows, cell_w, cell_h;
    };
    const Case cases[] = {
        {1, 1920, 1080, 1, 1, 1920, 1080}, {2, 1920, 1080, 2, 1, 960, 1080}, {3, 1920, 1080, 2, 2, 960, 540},
        {3, 1080, 1920, 3, 1, 640, 1080},  {4, 1920, 1080, 2, 2, 960, 540},  {5, 1920, 1080, 3, 2, 640, 540},
        {6, 1920, 1080, 3, 2, 640, 540},   {2, 640, 360, 2, 1, 960, 1080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " of " << c.max_w << "x" << c.max_h);
        const auto l = ComputeLayout(c.count, 1920, 1080, c.max_w, c.max_h);
        EXPECT_EQ(l.Columns, c.columns);
        EXPECT_EQ(l.Rows, c.rows);
        EXPECT_EQ(l.CellWidth, c.cell_w);
        EXPECT_EQ(l.CellHeight, c.cell_h);
        EXPECT_EQ(l.GridWidth, c.cell_w * c.columns);
        EXPECT_EQ(l.GridHeight, c.cell_h * c.rows);
    }
    EXPECT_EQ(ComputeLayout(0, 1920, 1080, 0, 0).GridWidth, 0);
    // Grids that do not divide evenly keep whole cells.
    const auto odd = ComputeLayout(3, 1000, 1000, 1920, 1080);
    EXPECT_EQ(odd.GridWidth, odd.CellWidth * odd.Columns);
    EXPECT_LE(odd.GridWidth, 1000);
}
