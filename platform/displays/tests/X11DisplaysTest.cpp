// The real backend against the headless session's two teaching monitors.
#include "platform/displays/Displays.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using namespace platform::displays;

TEST(X11Displays, ListsTheTwoTeachingMonitors) {
    if (std::getenv("SUITE_HEADLESS_SESSION") == nullptr) {
        GTEST_SKIP() << "runs only inside tools/headless-session";
    }
    const std::vector<Monitor> monitors = EnumerateMonitors();
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0].name, "TEACH1");
    EXPECT_EQ(monitors[0].bounds, (Rect{0, 0, 1600, 1080}));
    EXPECT_EQ(monitors[1].name, "TEACH2");
    EXPECT_EQ(monitors[1].bounds, (Rect{1600, 0, 3200, 1080}));
    // The session's server names TEACH1 primary, or none, and then the monitor at (0,0) stands in.
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_FALSE(monitors[1].primary);
    for (const Monitor& monitor : monitors) {
        SCOPED_TRACE(monitor.name);
        EXPECT_EQ(monitor.dpi, 96);
        EXPECT_GE(monitor.work_area.left, monitor.bounds.left);
        EXPECT_GE(monitor.work_area.top, monitor.bounds.top);
        EXPECT_LE(monitor.work_area.right, monitor.bounds.right);
        EXPECT_LE(monitor.work_area.bottom, monitor.bounds.bottom);
        EXPECT_GT(monitor.work_area.right, monitor.work_area.left);
    }
    EXPECT_EQ(QueryTopology(), std::optional<std::uint32_t>(TOPOLOGY_EXTEND));
}

}  // namespace
