// The rules the X11 backend applies to what the server reports, and the backend seam.
#include "platform/displays/Displays.h"

#include <gtest/gtest.h>

#include "platform/displays/FakeDisplays.h"

namespace {

using namespace platform::displays;

Monitor At(const std::string& name, Rect bounds, bool primary = false) {
    Monitor monitor;
    monitor.name = name;
    monitor.primary = primary;
    monitor.bounds = bounds;
    monitor.work_area = bounds;
    return monitor;
}

TEST(PrimaryRule, MonitorAtOriginStandsInWhenServerNamesNone) {
    std::vector<Monitor> monitors{At("B", {1600, 0, 3200, 1080}), At("A", {0, 0, 1600, 1080})};
    ApplyPrimaryRule(monitors);
    EXPECT_FALSE(monitors[0].primary);
    EXPECT_TRUE(monitors[1].primary);
}

TEST(PrimaryRule, ServerPrimaryIsKept) {
    std::vector<Monitor> monitors{At("A", {0, 0, 1600, 1080}), At("B", {1600, 0, 3200, 1080}, true)};
    ApplyPrimaryRule(monitors);
    EXPECT_FALSE(monitors[0].primary);
    EXPECT_TRUE(monitors[1].primary);
}

TEST(PrimaryRule, NoMonitorAtOriginLeavesNonePrimary) {
    std::vector<Monitor> monitors{At("A", {10, 0, 1600, 1080})};
    ApplyPrimaryRule(monitors);
    EXPECT_FALSE(monitors[0].primary);
}

TEST(WorkArea, ClippedByTheWindowManagersArea) {
    const Rect monitor{1600, 0, 3200, 1080};
    struct Case {
        std::optional<Rect> work_area;
        Rect expected;
    } cases[] = {
        {std::nullopt, monitor},
        {Rect{0, 0, 3200, 1040}, Rect{1600, 0, 3200, 1040}},  // a panel along the bottom of the desktop
        {Rect{0, 30, 3200, 1080}, Rect{1600, 30, 3200, 1080}},
        {Rect{0, 0, 1600, 1080}, monitor},  // an area that misses the monitor is ignored
    };
    for (const Case& c : cases) {
        const Rect got = ClipWorkArea(monitor, c.work_area);
        EXPECT_EQ(got, c.expected) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }
}

TEST(Dpi, XftDpiOrNinetySix) {
    const std::pair<std::string, int> cases[] = {
        {"", 96},
        {"Xft.antialias:\t1\nXft.dpi:\t144\n", 144},
        {"Xft.dpi:\t120.5\n", 120},
        {"Xft.dpi:\tlarge\n", 96},
        {"Xft.dpi:\t-3\n", 96},
        {"*Xft.dpi:\t200\n", 96},
    };
    for (const auto& [resources, dpi] : cases) {
        EXPECT_EQ(DpiFromResources(resources), dpi) << resources;
    }
}

TEST(Topology, FromCrtcsAndMonitors) {
    const Rect left{0, 0, 1600, 1080};
    const Rect right{1600, 0, 3200, 1080};
    EXPECT_EQ(TopologyOf({left}, {left}), TOPOLOGY_INTERNAL);
    EXPECT_EQ(TopologyOf({left, left}, {left}), TOPOLOGY_CLONE);
    EXPECT_EQ(TopologyOf({left, right}, {left, right}), TOPOLOGY_EXTEND);
    // One output split into two RandR monitors.
    EXPECT_EQ(TopologyOf({Rect{0, 0, 3200, 1080}}, {left, right}), TOPOLOGY_EXTEND);
    EXPECT_EQ(TopologyOf({}, {}), TOPOLOGY_INTERNAL);
}

TEST(Backend, InstalledFakeAnswersAndNullGoesBackToX11) {
    UseFakeMonitors({At("A", {0, 0, 800, 600}, true)}, TOPOLOGY_CLONE);
    const std::vector<Monitor> monitors = EnumerateMonitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].name, "A");
    EXPECT_EQ(QueryTopology(), std::optional<std::uint32_t>(TOPOLOGY_CLONE));

    UseFakeMonitors({}, std::nullopt);
    EXPECT_TRUE(EnumerateMonitors().empty());
    EXPECT_FALSE(QueryTopology().has_value());
    SetBackend(nullptr);
}

TEST(Backend, X11WithoutServerGivesNothing) {
    auto backend = MakeX11Backend(":9999");
    EXPECT_TRUE(backend->Monitors().empty());
    EXPECT_FALSE(backend->CurrentTopology().has_value());
}

}  // namespace

namespace platform::displays {
namespace {

TEST(LayoutSwitch, FakeRecordsExtendAndRestoreOfItsTopology) {
    auto backend = std::make_unique<FakeBackend>(std::vector<Monitor>{}, TOPOLOGY_CLONE);
    FakeBackend* fake = backend.get();
    SetBackend(std::move(backend));
    const std::optional<DisplayLayout> saved = SaveDisplayLayout();
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(ExtendDisplays());
    EXPECT_EQ(QueryTopology(), std::optional<std::uint32_t>(TOPOLOGY_EXTEND));
    EXPECT_TRUE(RestoreDisplayLayout(*saved));
    EXPECT_EQ(QueryTopology(), std::optional<std::uint32_t>(TOPOLOGY_CLONE));
    EXPECT_EQ(fake->calls(), (std::vector<std::string>{"SaveLayout", "ExtendAll", "RestoreLayout 2"}));
    SetBackend(nullptr);
}

}  // namespace
}  // namespace platform::displays
