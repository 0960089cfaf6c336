// The list over the headless session's two teaching monitors.
#include <gtest/gtest.h>

#include "room/DisplayList.h"

namespace room {
namespace {

TEST(RoomDisplaysX11, TheSessionsMonitorsWithTheSecondAlone) {
    EnumDisplays();
    ASSERT_EQ(Displays.size(), 2u);
    EXPECT_EQ(Displays[0]->DeviceName, "TEACH1");
    EXPECT_EQ(Displays[0]->Bounds, (TRect{0, 0, 1600, 1080}));
    EXPECT_TRUE(Displays[0]->IsPrimary);
    EXPECT_EQ(Displays[1]->DeviceName, "TEACH2");
    EXPECT_EQ(Displays[1]->Bounds, (TRect{1600, 0, 3200, 1080}));
    ASSERT_EQ(AloneDisplays.size(), 1u);
    EXPECT_EQ(AloneDisplays[0], Displays[1]);
    EXPECT_TRUE(CombDisplays.empty());
    EXPECT_TRUE(HugeDisplays.empty());
}

}  // namespace
}  // namespace room
