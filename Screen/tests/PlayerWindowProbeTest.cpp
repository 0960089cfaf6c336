// The player-window probe against real windows of the headless X session.

#include <gtest/gtest.h>

#include "Screen/PlayerWindowProbe.h"
#include "platform/x11/tests/TestWindow.h"

namespace screen {
namespace {

namespace x11_test = platform::x11::test_support;

TEST(DesktopPlayerWindowProbeTest, OnlyAShownWindowOfThePlayersClassAndTitlePasses) {
    if (!x11_test::InHeadlessSession()) {
        GTEST_SKIP() << "needs the headless X session";
    }
    const std::shared_ptr<PlayerWindowProbe> probe = MakeDesktopPlayerWindowProbe();
    EXPECT_FALSE(probe->IsPlayerShown()) << "no player window";

    x11_test::TestWindowOptions options;
    options.class_name = kPlayerWindowClass;
    options.title = "SDL window";
    x11_test::TestWindow other_title(options);
    ASSERT_TRUE(other_title.Show());
    EXPECT_FALSE(probe->IsPlayerShown()) << "the class alone is not the player";

    options.title = kPlayerWindowTitle;
    x11_test::TestWindow player(options);
    EXPECT_FALSE(probe->IsPlayerShown()) << "created but never shown";
    ASSERT_TRUE(player.Show());
    EXPECT_TRUE(probe->IsPlayerShown());
    ASSERT_TRUE(player.Withdraw());
    EXPECT_FALSE(probe->IsPlayerShown()) << "hidden counts as missing";
}

}  // namespace
}  // namespace screen
