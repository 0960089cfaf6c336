// The window functions against real windows of the headless session.
#include <gtest/gtest.h>

#include "Common/Utils.h"
#include "platform/x11/Keys.h"
#include "platform/x11/tests/TestWindow.h"

namespace {

using namespace common;
using platform::x11::test_support::Eventually;
using platform::x11::test_support::NetActiveWindow;
using platform::x11::test_support::TestWindow;
using platform::x11::test_support::TestWindowOptions;

using WindowFunctionsX11 = platform::x11::test_support::HeadlessSessionTest;

TestWindowOptions Coloured(std::uint32_t colour, int width, int height) {
    TestWindowOptions options;
    options.colour = colour;
    options.width = width;
    options.height = height;
    return options;
}

TEST_F(WindowFunctionsX11, CaptureHasTheWindowsColourAtItsCentreAndItsSize) {
    TestWindow window(Coloured(0x3366CC, 400, 300));
    ASSERT_TRUE(window.Show());
    const platform::x11::WindowInfo info = platform::x11::Describe(window.id()).value();
    const QImage picture = CaptureWindow(window.id());
    ASSERT_EQ(picture.width(), info.frame.width());
    ASSERT_EQ(picture.height(), info.frame.height());
    EXPECT_GE(picture.width(), 400);
    EXPECT_GE(picture.height(), 300);
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), 0xFF3366CCu);
    EXPECT_EQ(picture.pixel(0, 0), 0xFF3366CCu);
    EXPECT_EQ(picture.pixel(399, 299), 0xFF3366CCu);
}

TEST_F(WindowFunctionsX11, ScaledCaptureHasTheAskedSize) {
    TestWindow window(Coloured(0xCC3300, 640, 480));
    ASSERT_TRUE(window.Show());
    for (const QSize size : {QSize(178, 100), QSize(1280, 960), QSize(50, 400)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        const QImage picture = CaptureWindowScaled(window.id(), size.width(), size.height());
        ASSERT_EQ(picture.size(), size);
        EXPECT_EQ(picture.pixel(size.width() / 4, size.height() / 4), 0xFFCC3300u);
    }
}

TEST_F(WindowFunctionsX11, SendKeyGivesTheWindowExactlyOnePageDown) {
    TestWindow other;
    TestWindow window;
    ASSERT_TRUE(other.Show());
    ASSERT_TRUE(window.Show());
    ForceForeground(other.id());
    SendKeyToWindow(window.id(), platform::x11::VK_NEXT, 0);
    const std::uint32_t page_down = platform::x11::KeysymOfVirtualKey(platform::x11::VK_NEXT);
    const platform::x11::test_support::ReceivedEvents received = window.Collect(200);
    EXPECT_EQ(received.pressed_keysyms, std::vector<std::uint32_t>{page_down});
    EXPECT_EQ(received.released_keysyms, std::vector<std::uint32_t>{page_down});
    EXPECT_TRUE(other.Collect(0).pressed_keysyms.empty());
}

TEST_F(WindowFunctionsX11, ForceForegroundMakesTheWindowActive) {
    TestWindow first;
    TestWindow second;
    ASSERT_TRUE(first.Show());
    ASSERT_TRUE(second.Show());
    for (const TestWindow* target : {&first, &second, &first}) {
        ForceForeground(target->id());
        EXPECT_TRUE(Eventually([&] { return NetActiveWindow() == target->id(); }))
            << "window 0x" << std::hex << target->id();
    }
}

}  // namespace
