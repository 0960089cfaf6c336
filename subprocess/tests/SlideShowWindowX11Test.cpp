// The slide-show search and page turns against real windows of the headless session.
#include <gtest/gtest.h>

#include "platform/x11/Keys.h"
#include "platform/x11/tests/TestWindow.h"
#include "subprocess/SendKey.h"
#include "subprocess/SlideShowWindow.h"

namespace subprocess {
namespace {

using platform::x11::test_support::TestWindow;
using platform::x11::test_support::TestWindowOptions;

using SubProcessSlideShowX11 = platform::x11::test_support::HeadlessSessionTest;

TestWindowOptions Show(const std::string& class_name, const std::string& title) {
    TestWindowOptions options;
    options.class_name = class_name;
    options.title = title;
    return options;
}

const std::string kPptShow = "PowerPoint 幻灯片放映 - x";

TEST_F(SubProcessSlideShowX11, TheShowBecomesActiveAndGetsExactlyTheAskedKey) {
    TestWindow page(Show("FMTMainBrowserForm", "课堂"));
    TestWindow show(Show("screenClass", kPptShow));
    ASSERT_TRUE(show.Show());
    ASSERT_TRUE(page.Show());
    ASSERT_EQ(FindSlideShowWindow(), show.id());

    const std::uint32_t page_down = platform::x11::KeysymOfVirtualKey(platform::x11::VK_NEXT);
    const std::uint32_t page_up = platform::x11::KeysymOfVirtualKey(platform::x11::VK_PRIOR);
    SendKeyToWindow(show.id(), platform::x11::VK_NEXT, 0);
    EXPECT_TRUE(platform::x11::test_support::Eventually(
        [&] { return platform::x11::test_support::NetActiveWindow() == show.id(); }));
    SendKeyToWindow(show.id(), platform::x11::VK_PRIOR, 0);
    const platform::x11::test_support::ReceivedEvents received = show.Collect(200);
    EXPECT_EQ(received.pressed_keysyms, (std::vector<std::uint32_t>{page_down, page_up}));
    EXPECT_EQ(received.released_keysyms, (std::vector<std::uint32_t>{page_down, page_up}));
    EXPECT_TRUE(page.Collect(0).pressed_keysyms.empty());
}

TEST_F(SubProcessSlideShowX11, ClassesAndTitlesDecide) {
    TestWindow other_class(Show("PP12FrameClass", kPptShow));
    ASSERT_TRUE(other_class.Show());
    EXPECT_EQ(FindSlideShowWindow(), 0u);
    TestWindow wps(Show("QWidget", "WPS演示 幻灯片放映 - [a]"));
    ASSERT_TRUE(wps.Show());
    EXPECT_EQ(FindSlideShowWindow(), wps.id());
}

TEST_F(SubProcessSlideShowX11, HiddenToolAndOtherDesktopShowsAreSkippedMinimisedOnesFound) {
    TestWindow withdrawn(Show("screenClass", kPptShow));
    ASSERT_TRUE(withdrawn.Show());
    ASSERT_TRUE(withdrawn.Withdraw());
    TestWindowOptions skip_taskbar = Show("screenClass", kPptShow);
    skip_taskbar.skip_taskbar = true;
    TestWindow tool(skip_taskbar);
    ASSERT_TRUE(tool.Show());
    TestWindowOptions elsewhere = Show("screenClass", kPptShow);
    elsewhere.desktop = 1;
    TestWindow other_desktop(elsewhere);
    ASSERT_TRUE(other_desktop.Show());
    EXPECT_EQ(FindSlideShowWindow(), 0u);

    TestWindow minimised(Show("screenClass", kPptShow));
    ASSERT_TRUE(minimised.Show());
    ASSERT_TRUE(minimised.Iconify());
    EXPECT_EQ(FindSlideShowWindow(), minimised.id());

    TestWindow upper(Show("QWidget", "WPS演示 幻灯片放映 - [b]"));
    ASSERT_TRUE(upper.Show());
    EXPECT_EQ(FindSlideShowWindow(), upper.id());
}

}  // namespace
}  // namespace subprocess
