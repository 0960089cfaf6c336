#include "room/BrowserHitTest.h"

#include <gtest/gtest.h>

namespace room {
namespace {

TEST(BrowserHitTest, BandsCornersNegativeCoordinatesAndScale) {
    struct Case {
        int x;
        int y;
        int scale;
        int expected;
    };
    // A window at (100, 100), 1010 x 610 logical units.
    const Case cases[] = {
        {100, 100, 100, HTTOPLEFT},     {105, 715, 100, HTBOTTOMLEFT},  {1110, 100, 100, HTTOPRIGHT},
        {1101, 701, 100, HTBOTTOMRIGHT}, {1104, 702, 100, HTBOTTOMRIGHT}, {600, 104, 100, HTTOP},
        {103, 400, 100, HTLEFT},        {1106, 400, 100, HTRIGHT},      {600, 706, 100, HTBOTTOM},
        {600, 400, 100, HTNOWHERE_BAND}, {1099, 400, 100, HTNOWHERE_BAND},
        // 150 %: physical pixels are divided first.
        {150, 150, 150, HTTOPLEFT},     {900, 600, 150, HTNOWHERE_BAND}, {1665, 600, 150, HTRIGHT},
        // No scale counts as 100 %.
        {600, 104, 0, HTTOP},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrowserHitTest(c.x, c.y, c.scale, 100, 100, 1010, 610), c.expected) << c.x << "," << c.y;
    // A monitor left of and above the primary one.
    EXPECT_EQ(BrowserHitTest(-1900, -1000, 100, -1900, -1000, 1010, 610), HTTOPLEFT);
    EXPECT_EQ(BrowserHitTest(-895, -600, 100, -1900, -1000, 1010, 610), HTRIGHT);
    EXPECT_EQ(BrowserHitTest(-1400, -392, 100, -1900, -1000, 1010, 610), HTBOTTOM);
}

}  // namespace
}  // namespace room
