#include <gtest/gtest.h>

#include "platform/displays/Displays.h"

namespace platform::displays {
namespace {

TEST(X11LayoutTest, ASavedLayoutComesBackExactlyAfterExtend) {
    const std::optional<DisplayLayout> saved = SaveDisplayLayout();
    ASSERT_TRUE(saved.has_value());
    const std::vector<Monitor> monitors = EnumerateMonitors();

    EXPECT_TRUE(ExtendDisplays());  // Xvfb's one output at its preferred mode
    EXPECT_EQ(QueryTopology(), std::optional<std::uint32_t>(TOPOLOGY_EXTEND));

    EXPECT_TRUE(RestoreDisplayLayout(*saved));
    EXPECT_EQ(SaveDisplayLayout(), saved);
    EXPECT_EQ(EnumerateMonitors().size(), monitors.size());
}

TEST(X11LayoutTest, AMalformedLayoutIsRefused) {
    EXPECT_FALSE(RestoreDisplayLayout(DisplayLayout{{1, 2}}));
    EXPECT_FALSE(RestoreDisplayLayout(DisplayLayout{{3200, 1080, 846, 285, 1, 5, 6, 0, 0, 1, 99}}));
}

}  // namespace
}  // namespace platform::displays
