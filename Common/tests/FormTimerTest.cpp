// The forms' timers: the design's interval and enabled flag, ticks by hand for tests, real ticks otherwise.
#include "Common/FormTimer.h"

#include <QTest>

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(FormTimer, StartsDisabledWithTheDesignInterval) {
    FormTimer timer;
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(FormTimer(3000).Interval(), 3000);
}

TEST(FormTimer, HandDrivenTicksRunTheHandlerOnlyWhileEnabled) {
    FormTimer timer;
    timer.DriveByHand();
    int ticks = 0;
    timer.SetOnTimer([&ticks] { ++ticks; });
    timer.Elapse();
    EXPECT_EQ(ticks, 0);
    timer.SetEnabled(true);
    timer.Elapse();
    timer.Elapse();
    EXPECT_EQ(ticks, 2);
    timer.SetEnabled(false);
    timer.Elapse();
    EXPECT_EQ(ticks, 2);
}

TEST(FormTimer, RealTicksFollowTheInterval) {
    FormTimer timer(5);
    int ticks = 0;
    timer.SetOnTimer([&ticks] { ++ticks; });
    timer.SetEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 2; }, 5000));
    timer.SetEnabled(false);
    const int stopped_at = ticks;
    QTest::qWait(30);
    EXPECT_EQ(ticks, stopped_at);
}

TEST(FormTimer, HandDrivenTimerGetsNoRealTicks) {
    FormTimer timer(1);
    int ticks = 0;
    timer.SetOnTimer([&ticks] { ++ticks; });
    timer.SetEnabled(true);
    timer.DriveByHand();
    QTest::qWait(30);
    EXPECT_EQ(ticks, 0);
}

}  // namespace
}  // namespace common
