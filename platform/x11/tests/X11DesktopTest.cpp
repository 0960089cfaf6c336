// The X11 window system's captures, activation and key presses against real windows of the headless
// session. Each case runs alone: another test's window could cover the captured one or take the focus.
#include "platform/x11/Windows.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include "platform/x11/Keys.h"
#include "platform/x11/tests/TestWindow.h"

namespace {

using namespace platform::x11;
using platform::x11::test_support::TestWindow;
using platform::x11::test_support::TestWindowOptions;

using X11Desktop = test_support::HeadlessSessionTest;
using test_support::Eventually;

TEST_F(X11Desktop, CapturesTheWindowsOwnArea) {
    TestWindowOptions options;
    options.colour = 0x12AB34;
    options.width = 300;
    options.height = 180;
    TestWindow window(options);
    ASSERT_TRUE(window.Show());
    const Image image = CaptureWindow(window.id());
    ASSERT_EQ(image.width, 300);
    ASSERT_EQ(image.height, 180);
    EXPECT_EQ(image.pixels[90 * 300 + 150], 0xFF12AB34u);
    EXPECT_EQ(image.pixels[0], 0xFF12AB34u);
    EXPECT_EQ(image.pixels.back(), 0xFF12AB34u);
    EXPECT_TRUE(CaptureWindow(0x7FFFFFF).empty());  // no such window
}

TEST_F(X11Desktop, ActivationAndKeysReachTheWindow) {
    TestWindow first;
    TestWindow second;
    ASSERT_TRUE(first.Show());
    ASSERT_TRUE(second.Show());
    ActivateWindow(first.id());
    // openbox can drop _NET_ACTIVE_WINDOW to None for a moment while it settles the focus of the window
    // mapped last, so both reads wait for the activation.
    ASSERT_TRUE(Eventually([&] { return ActiveWindow() == first.id(); }));
    EXPECT_TRUE(Eventually([&] { return test_support::NetActiveWindow() == first.id(); }));
    // Give the window manager time to hand over the focus, as the callers do.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(SendKeyEvent(VK_NEXT, true));
    EXPECT_TRUE(SendKeyEvent(VK_NEXT, false));
    const test_support::ReceivedEvents received = first.Collect(200);
    EXPECT_EQ(received.pressed_keysyms, std::vector<std::uint32_t>{XK_Next});
    EXPECT_EQ(received.released_keysyms, std::vector<std::uint32_t>{XK_Next});
    EXPECT_TRUE(second.Collect(0).pressed_keysyms.empty());
    EXPECT_FALSE(SendKeyEvent(0x07, true));  // no key
}

}  // namespace
