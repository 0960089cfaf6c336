#include "room/DisplayList.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "Common/Exception.h"
#include "platform/displays/FakeDisplays.h"

namespace room {
namespace {

using platform::displays::Monitor;
using platform::displays::MonitorAt;

class RoomDisplays : public ::testing::Test {
  protected:
    void TearDown() override {
        platform::displays::SetBackend(nullptr);
        platform::displays::UseFakeMonitors({});
        EnumDisplays();
        platform::displays::SetBackend(nullptr);
    }
    void Use(std::vector<Monitor> monitors) {
        platform::displays::UseFakeMonitors(std::move(monitors));
        EnumDisplays();
    }
};

TEST_F(RoomDisplays, MonitorsOtherThanThePrimaryAreSortedByShape) {
    Use({MonitorAt("P", 0, 3840, 1080, true), MonitorAt("A", 3840, 1920, 1080), MonitorAt("C1", 5760, 3840, 1080),
         MonitorAt("B", 9600, 1920, 1200), MonitorAt("H1", 11520, 2560, 1600), MonitorAt("C2", 14080, 5760, 1080),
         MonitorAt("H2", 19840, 3840, 2160)});
    struct Expect {
        const char* name;
        int kind;
        int comb_index;
    };
    const Expect expected[] = {{"P", 0, 0},  {"A", 1, 0},  {"C1", 2, 1}, {"B", 1, 0},
                               {"H1", 3, 0}, {"C2", 2, 2}, {"H2", 3, 0}};
    ASSERT_EQ(Displays.size(), std::size(expected));
    for (std::size_t index = 0; index < Displays.size(); ++index) {
        const TNvDisplay& display = *Displays[index];
        EXPECT_EQ(display.Id, static_cast<int>(index) + 1);
        EXPECT_EQ(display.DeviceName, QString::fromLatin1(expected[index].name));
        EXPECT_EQ(display.Kind, expected[index].kind) << expected[index].name;
        EXPECT_EQ(display.CombIndex, expected[index].comb_index) << expected[index].name;
    }
    const auto names = [](const std::vector<TNvDisplay*>& list) {
        QStringList result;
        for (const TNvDisplay* display : list)
            result << display->DeviceName;
        return result.join(',');
    };
    EXPECT_EQ(names(AloneDisplays), "A,B");
    EXPECT_EQ(names(CombDisplays), "C1,C2");
    EXPECT_EQ(names(HugeDisplays), "H1,H2");
    EXPECT_EQ(GetPrimaryDisplay()->DeviceName, "P");
    EXPECT_EQ(Displays[1]->Bounds, (TRect{3840, 0, 5760, 1080}));
    EXPECT_EQ(Displays[1]->WorkArea, (TRect{3840, 0, 5760, 1040}));
}

TEST_F(RoomDisplays, ScalesFollowTheDpiAndNoDpiCountsAsOneHundred) {
    const struct {
        int dpi;
        int scale;
    } cases[] = {{96, 100}, {120, 125}, {144, 150}, {168, 175}, {110, 114}, {0, 100}, {-96, 100}};
    for (const auto& c : cases) {
        Use({MonitorAt("P", 0, 1920, 1080, true, c.dpi)});
        EXPECT_EQ(Displays[0]->Scale, c.scale) << c.dpi;
    }
}

TEST_F(RoomDisplays, WorkAreaIsLogicalInSizeAndPhysicalInPosition) {
    TNvDisplay display;
    display.Scale = 150;
    display.WorkArea = {0, 0, 1920, 1040};
    EXPECT_EQ(GetDisplayWorkArea(&display), (TRect{0, 0, 1280, 693}));
    display.WorkArea = {1920, 0, 3840, 1040};
    EXPECT_EQ(GetDisplayWorkArea(&display), (TRect{1920, 0, 3200, 693}));
    display.Scale = 0;
    EXPECT_EQ(GetDisplayWorkArea(&display), (TRect{1920, 0, 3840, 1040}));
}

TEST_F(RoomDisplays, NoPrimaryRaisesWithAnEmptyText) {
    Use({MonitorAt("A", 0, 1920, 1080), MonitorAt("B", 1920, 1920, 1080)});
    try {
        GetPrimaryDisplay();
        FAIL() << "no error";
    } catch (const common::Exception& error) {
        EXPECT_TRUE(error.Message().isEmpty());
    }
    Use({});
    EXPECT_THROW(GetPrimaryDisplay(), common::Exception);
}

}  // namespace
}  // namespace room
