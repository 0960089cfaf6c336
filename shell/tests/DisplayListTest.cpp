// The shell's display list over a fake set of monitors.
#include "shell/DisplayList.h"

#include <gtest/gtest.h>

#include "Common/Exception.h"
#include "platform/displays/FakeDisplays.h"

namespace {

using platform::displays::MonitorAt;
using platform::displays::UseFakeMonitors;

class ShellDisplays : public ::testing::Test {
  protected:
    void TearDown() override {
        UseFakeMonitors({});
        shell::RefreshDisplays();
        platform::displays::SetBackend(nullptr);
    }
};

TEST_F(ShellDisplays, MonitorsAreSortedByShape) {
    struct Case {
        int width;
        int height;
        int kind;
    };
    const Case cases[] = {{1920, 1080, shell::KIND_ALONE},   {1920, 1200, shell::KIND_ALONE},
                          {2560, 1600, shell::KIND_HUGE},    {3840, 2160, shell::KIND_HUGE},
                          {3840, 1080, shell::KIND_COMBINED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        UseFakeMonitors({MonitorAt("P", 0, 1920, 1080, true), MonitorAt("S", 1920, c.width, c.height)});
        shell::RefreshDisplays();
        ASSERT_EQ(shell::Displays.size(), 2u);
        EXPECT_EQ(shell::Displays[1]->Kind, c.kind);
        EXPECT_EQ(shell::AloneDisplays.size(), c.kind == shell::KIND_ALONE ? 1u : 0u);
        EXPECT_EQ(shell::CombDisplays.size(), c.kind == shell::KIND_COMBINED ? 1u : 0u);
        EXPECT_EQ(shell::HugeDisplays.size(), c.kind == shell::KIND_HUGE ? 1u : 0u);
    }
}

TEST_F(ShellDisplays, CombinedNumbersStartAgainAfterARefreshAndThePrimaryIsInNoKindList) {
    UseFakeMonitors({MonitorAt("P", 0, 3840, 1080, true), MonitorAt("C1", 3840, 3840, 1080),
                     MonitorAt("C2", 7680, 5760, 1080)});
    for (int pass = 0; pass < 2; ++pass) {
        shell::RefreshDisplays();
        ASSERT_EQ(shell::CombDisplays.size(), 2u);
        EXPECT_EQ(shell::CombDisplays[0]->CombNo, 1);
        EXPECT_EQ(shell::CombDisplays[1]->CombNo, 2);
        EXPECT_EQ(shell::Displays[0]->Kind, shell::KIND_PRIMARY);
        EXPECT_EQ(shell::Displays[0]->CombNo, 0);
        EXPECT_EQ(shell::DisplayCounter, 3);
    }
}

TEST_F(ShellDisplays, ExcludedMonitorIsInNoListAndTheNextKeepsItsPosition) {
    UseFakeMonitors({MonitorAt("P", 0, 1920, 1080, true), MonitorAt("A", 1920, 1920, 1080),
                     MonitorAt("B", 3840, 1920, 1080)});
    const std::set<QString> excluded{"A", "P"};
    shell::RefreshDisplays(&excluded);
    ASSERT_EQ(shell::Displays.size(), 2u);  // the primary is never left out
    EXPECT_EQ(shell::Displays[0]->DeviceName, "P");
    EXPECT_EQ(shell::Displays[1]->DeviceName, "B");
    EXPECT_EQ(shell::Displays[1]->Id, 3);
    ASSERT_EQ(shell::AloneDisplays.size(), 1u);
    EXPECT_EQ(shell::AloneDisplays[0]->DeviceName, "B");
    EXPECT_EQ(shell::ExcludedDisplays, nullptr);  // the set was the call's only
}

TEST_F(ShellDisplays, MonitorWithoutARectangleIsLeftOutAndStillCounts) {
    UseFakeMonitors({MonitorAt("P", 0, 1920, 1080, true), MonitorAt("Broken", 0, 0, 0),
                     MonitorAt("B", 1920, 1920, 1080)});
    shell::RefreshDisplays();
    ASSERT_EQ(shell::Displays.size(), 2u);
    EXPECT_EQ(shell::Displays[1]->Id, 3);
}

TEST_F(ShellDisplays, ScaleAndLogicalRectangles) {
    UseFakeMonitors({MonitorAt("P", 0, 2880, 1620, true, 144), MonitorAt("S", 2880, 2880, 1620, false, 144)});
    shell::RefreshDisplays();
    const shell::TNvDisplay* primary = shell::GetPrimaryDisplay();
    EXPECT_EQ(primary->Scale, 150);
    EXPECT_EQ(shell::GetDisplayBounds(primary), (common::TRect{0, 0, 1920, 1080}));
    EXPECT_EQ(shell::GetDisplayWorkArea(primary), (common::TRect{0, 0, 1920, 1053}));
    EXPECT_EQ(shell::GetDisplayBounds(shell::Displays[1]), (common::TRect{2880, 0, 4800, 1080}));
}

TEST_F(ShellDisplays, NoPrimaryThrows) {
    UseFakeMonitors({MonitorAt("A", 0, 1920, 1080)});
    shell::RefreshDisplays();
    EXPECT_THROW(shell::GetPrimaryDisplay(), common::Exception);
}

}  // namespace
