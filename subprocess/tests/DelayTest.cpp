#include "subprocess/Delay.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace subprocess {
namespace {

class SubProcessDelay : public ::testing::Test {
  protected:
    void SetUp() override {
        SetDelaySleep([this] { ++rounds_; });
    }
    void TearDown() override { SetDelaySleep({}); }

    int rounds_ = 0;
};

TEST_F(SubProcessDelay, RunsATenthOfTheMillisecondsInRounds) {
    for (const auto& [ms, rounds] : {std::pair{200, 20}, {9, 0}, {0, 0}, {-50, 0}, {19, 1}}) {
        rounds_ = 0;
        Delay(ms);
        EXPECT_EQ(rounds_, rounds) << ms << " ms";
    }
}

TEST_F(SubProcessDelay, PostedWorkRunsDuringTheWait) {
    SetDelaySleep({});
    bool ran = false;
    QTimer::singleShot(0, qApp, [&] { ran = true; });
    Delay(200);
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace subprocess
