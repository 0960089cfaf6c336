// The spring-back's driver: steps on the owner's timer until the view is in range, and stops when its page
// leaves the page list or the board that keeps it goes away.
#include <gtest/gtest.h>

#include <QTest>

#include <memory>

#include "Board/PageList.h"
#include "Board/SpringBack.h"
#include "Board/Viewport.h"

namespace board {
namespace {

class SpringBackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Pages.Clear();
        Pages.Append(std::make_unique<TPage>(QString(), 0, 0, 0));
    }
    void TearDown() override { Pages.Clear(); }
};

TEST_F(SpringBackTest, StepsUntilInRange) {
    QPoint scroll(-250, 0);
    int steps = 0;
    TPage* stepped_page = nullptr;
    SpringBack spring([&](TPage& page, QPoint limits) {
        ++steps;
        stepped_page = &page;
        scroll = SpringBackStep(scroll, limits);
        return InScrollRange(scroll.x(), scroll.y(), limits);
    });
    spring.Start(*Pages.Last(), QPoint(0, 0));
    EXPECT_TRUE(spring.IsRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !spring.IsRunning(); }, 5000));
    EXPECT_EQ(scroll, QPoint(0, 0));
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(stepped_page, Pages.Last());
}

TEST_F(SpringBackTest, StopsWhenThePageIsGone) {
    int steps = 0;
    SpringBack spring([&](TPage&, QPoint) {
        ++steps;
        return false;
    });
    spring.Start(*Pages.Last(), QPoint(0, 0));
    Pages.Clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !spring.IsRunning(); }, 5000));
    EXPECT_EQ(steps, 0);
}

TEST_F(SpringBackTest, EndsWithItsKeeper) {
    int steps = 0;
    auto spring = std::make_unique<SpringBack>([&](TPage&, QPoint) {
        ++steps;
        return false;
    });
    spring->Start(*Pages.Last(), QPoint(0, 0));
    spring.reset();
    QTest::qWait(3 * kSpringBackIntervalMs);
    EXPECT_EQ(steps, 0);
}

}  // namespace
}  // namespace board
