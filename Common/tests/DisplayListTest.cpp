#include "Common/DisplayList.h"

#include <gtest/gtest.h>

#include "Common/Exception.h"
#include "platform/displays/FakeDisplays.h"

namespace {

using namespace common;
namespace pd = platform::displays;

pd::Monitor Monitor(const std::string& name, pd::Rect bounds, bool primary = false, int dpi = 96) {
    pd::Monitor monitor;
    monitor.name = name;
    monitor.primary = primary;
    monitor.bounds = bounds;
    monitor.work_area = {bounds.left, bounds.top, bounds.right, bounds.bottom - 40};
    monitor.dpi = dpi;
    return monitor;
}

// Three monitors; the middle one is primary.
std::vector<pd::Monitor> ThreeMonitors() {
    return {Monitor("TEACH1", {0, 0, 1920, 1080}), Monitor("CONSOLE", {1920, 0, 3840, 1080}, true),
            Monitor("TEACH2", {3840, 0, 5760, 1080})};
}

std::vector<QString> Names(const std::vector<TNvDisplay*>& displays) {
    std::vector<QString> names;
    for (const TNvDisplay* display : displays) {
        names.push_back(display->DeviceName);
    }
    return names;
}

class DisplayListTest : public ::testing::Test {
  protected:
    void TearDown() override { pd::SetBackend(nullptr); }
};

TEST_F(DisplayListTest, SelectionRules) {
    pd::UseFakeMonitors(ThreeMonitors());
    struct Case {
        const char* what;
        std::optional<std::set<QString>> selected;
        std::vector<QString> ext;
        QString main;
    } cases[] = {
        {"no selection", std::nullopt, {"TEACH1", "CONSOLE", "TEACH2"}, "CONSOLE"},
        {"empty selection", std::set<QString>{}, {"TEACH1", "CONSOLE", "TEACH2"}, "CONSOLE"},
        {"two of three, in enumeration order",
         std::set<QString>{"TEACH2", "TEACH1"},
         {"TEACH1", "TEACH2"},
         "CONSOLE"},
        {"the unselected display wins even when it is not primary",
         std::set<QString>{"CONSOLE", "TEACH2"},
         {"CONSOLE", "TEACH2"},
         "TEACH1"},
        {"all selected does not count",
         std::set<QString>{"TEACH1", "CONSOLE", "TEACH2"},
         {"TEACH1", "CONSOLE", "TEACH2"},
         "CONSOLE"},
        {"matching none: the last display is the console",
         std::set<QString>{"teach1", "OTHER"},
         {},
         "TEACH2"},
        {"one match", std::set<QString>{"CONSOLE"}, {"CONSOLE"}, "TEACH2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefreshDisplays(c.selected ? &*c.selected : nullptr);
        EXPECT_EQ(Names(Displays), (std::vector<QString>{"TEACH1", "CONSOLE", "TEACH2"}));
        EXPECT_EQ(Names(ExtDisplays), c.ext);
        ASSERT_NE(MainDisplay, nullptr);
        EXPECT_EQ(MainDisplay->DeviceName, c.main);
    }
}

TEST_F(DisplayListTest, OneMonitorIsTeachingAndMainDisplay) {
    pd::UseFakeMonitors({Monitor("ONLY", {0, 0, 1920, 1080}, true)});
    RefreshDisplays(nullptr);
    ASSERT_EQ(Displays.size(), 1u);
    EXPECT_EQ(ExtDisplays, Displays);
    EXPECT_EQ(MainDisplay, Displays[0]);
}

TEST_F(DisplayListTest, IdsRestartAtOneAndMainDisplayIsOfTheNewList) {
    pd::UseFakeMonitors(ThreeMonitors());
    RefreshDisplays(nullptr);
    RefreshDisplays(nullptr);
    ASSERT_EQ(Displays.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Displays[i]->Id, i + 1);
    }
    EXPECT_EQ(MainDisplay, Displays[1]);
    EXPECT_EQ(MainDisplay, GetPrimaryDisplay());
}

TEST_F(DisplayListTest, RecordsCarryTheMonitorsData) {
    pd::UseFakeMonitors(
        {Monitor("A", {0, 0, 1920, 1080}, true, 96), Monitor("B", {1920, 0, 5760, 2160}, false, 120),
         Monitor("C", {5760, 0, 7680, 1080}, false, 144), Monitor("D", {7680, 0, 9600, 1080}, false, 0),
         Monitor("E", {9600, 0, 11520, 1080}, false, -5)});
    RefreshDisplays(nullptr);
    ASSERT_EQ(Displays.size(), 5u);
    EXPECT_TRUE(Displays[0]->IsPrimary);
    EXPECT_FALSE(Displays[1]->IsPrimary);
    EXPECT_EQ(Displays[1]->Bounds, (TRect{1920, 0, 5760, 2160}));
    EXPECT_EQ(Displays[1]->WorkArea, (TRect{1920, 0, 5760, 2120}));
    EXPECT_EQ(Displays[1]->DeviceName, "B");
    const int scales[] = {100, 125, 150, 100, 100};  // no DPI reading counts as 96
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Displays[i]->Scale, scales[i]) << i;
    }
}

TEST_F(DisplayListTest, NoPrimaryDisplayThrowsWithAnEmptyMessage) {
    pd::UseFakeMonitors({Monitor("A", {10, 0, 1930, 1080}), Monitor("B", {1930, 0, 3850, 1080})});
    try {
        RefreshDisplays(nullptr);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QString());
    }
    EXPECT_THROW(GetPrimaryDisplay(), Exception);
    const std::set<QString> one{"A"};
    RefreshDisplays(&one);  // an unselected display is the console; no primary needed
    EXPECT_EQ(MainDisplay->DeviceName, "B");

    pd::UseFakeMonitors({});
    EXPECT_THROW(RefreshDisplays(nullptr), Exception);
    EXPECT_TRUE(Displays.empty());
}

TEST(LogicalBounds, ScaledWidthAndHeightOnly) {
    struct Case {
        TRect bounds;
        int scale;
        TRect expected;
    } cases[] = {
        {{1920, 0, 5760, 2160}, 150, {1920, 0, 4480, 1440}},
        {{0, 0, 1920, 1080}, 100, {0, 0, 1920, 1080}},
        {{-1920, 100, 0, 1180}, 125, {-1920, 100, -384, 964}},
        {{0, 0, 1920, 1080}, 0, {0, 0, 1920, 1080}},  // a scale of 0 or less counts as 100
        {{0, 0, 1920, 1080}, -50, {0, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        TNvDisplay display;
        display.Bounds = c.bounds;
        display.WorkArea = c.bounds;
        display.Scale = c.scale;
        EXPECT_EQ(GetDisplayBounds(&display), c.expected);
        EXPECT_EQ(GetDisplayWorkArea(&display), c.expected);
    }
}

}  // namespace
