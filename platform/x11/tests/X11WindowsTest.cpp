// The X11 window system against real windows of the headless session.
#include "platform/x11/Windows.h"

#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/x11/tests/TestWindow.h"

namespace {

using namespace platform::x11;
using platform::x11::test_support::TestWindow;
using platform::x11::test_support::TestWindowOptions;

using X11Windows = test_support::HeadlessSessionTest;
using test_support::Eventually;

TEST_F(X11Windows, DescribesAManagedWindow) {
    TestWindowOptions options;
    options.class_name = "FMTLessonForm";
    options.instance_name = "lesson";
    options.title = "课堂 Lesson";
    options.pid = static_cast<std::uint32_t>(getpid());
    options.width = 320;
    options.height = 200;
    TestWindow window(options);
    ASSERT_TRUE(window.Show());

    const std::optional<WindowInfo> info = Describe(window.id());
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->class_name, "FMTLessonForm");
    EXPECT_EQ(info->instance_name, "lesson");
    EXPECT_EQ(info->title, "课堂 Lesson");
    EXPECT_EQ(info->pid, options.pid);
    EXPECT_EQ(info->geometry.width(), 320);
    EXPECT_EQ(info->geometry.height(), 200);
    // openbox frames it: the frame holds the window.
    EXPECT_LE(info->frame.left, info->geometry.left);
    EXPECT_LE(info->frame.top, info->geometry.top);
    EXPECT_GE(info->frame.right, info->geometry.right);
    EXPECT_GE(info->frame.bottom, info->geometry.bottom);
    EXPECT_GT(info->frame.height(), info->geometry.height());
    EXPECT_TRUE(info->visible);
    EXPECT_FALSE(info->minimized);

    const std::vector<WindowId> top_level = TopLevelWindows();
    EXPECT_NE(std::find(top_level.begin(), top_level.end(), window.id()), top_level.end());
    EXPECT_EQ(FindWindow("FMTLessonForm", "课堂 Lesson"), window.id());
    EXPECT_EQ(FindWindow("FMTLessonForm", "Other"), 0u);
}

TEST_F(X11Windows, TitleFallsBackToLatin1WmName) {
    TestWindowOptions options;
    options.class_name = "OldToolkit";
    options.title = "Caf\xE9";
    options.set_net_wm_name = false;
    TestWindow window(options);
    ASSERT_TRUE(window.Show());
    const std::optional<WindowInfo> info = Describe(window.id());
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->title, "Café");
}

TEST_F(X11Windows, PlayerWindowIsVisibleOnlyWhileShown) {
    TestWindowOptions options;
    options.class_name = "SDL_app";
    options.instance_name = "SDL_app";
    options.title = "Lumora";
    auto window = std::make_unique<TestWindow>(options);
    const WindowId id = window->id();
    // Created but never mapped: it exists, and is not visible.
    EXPECT_EQ(FindWindow("SDL_app", "Lumora"), id);
    EXPECT_TRUE(IsWindow(id));
    EXPECT_FALSE(IsVisibleWindowOf("SDL_app", "Lumora"));
    ASSERT_TRUE(window->Show());
    EXPECT_TRUE(IsVisibleWindowOf("SDL_app", "Lumora"));
    ASSERT_TRUE(window->Withdraw());
    EXPECT_TRUE(Eventually([&] { return !IsVisibleWindowOf("SDL_app", "Lumora"); }));
    EXPECT_TRUE(IsWindow(id));
    window.reset();
    EXPECT_TRUE(Eventually([&] { return !IsWindow(id); }));
    EXPECT_EQ(FindWindow("SDL_app", "Lumora"), 0u);
}

TEST_F(X11Windows, IconIsTheLargestOfNetWmIcon) {
    TestWindowOptions options;
    options.icon = {2, 1, 0xFF0000FF, 0x80FF0000};
    options.icon.insert(options.icon.end(), {3, 2});
    for (int i = 0; i < 6; ++i) {
        options.icon.push_back(0xFF00FF00u + static_cast<std::uint32_t>(i));
    }
    options.icon.insert(options.icon.end(), {1, 1, 0xFFFFFFFF});
    TestWindow window(options);
    const Image icon = WindowIcon(window.id());
    ASSERT_EQ(icon.width, 3);
    ASSERT_EQ(icon.height, 2);
    EXPECT_EQ(icon.pixels.front(), 0xFF00FF00u);
    EXPECT_EQ(icon.pixels.back(), 0xFF00FF05u);

    TestWindow plain{TestWindowOptions{}};
    EXPECT_TRUE(WindowIcon(plain.id()).empty());
}

TEST_F(X11Windows, IconWithALengthBeyondItsDataIsRefused) {
    TestWindowOptions options;
    options.icon = {64, 64, 0xFFFFFFFF, 0xFFFFFFFF};  // claims 4096 pixels, carries 2
    TestWindow window(options);
    EXPECT_TRUE(WindowIcon(window.id()).empty());
}

TEST_F(X11Windows, WheelTurnsArriveAsButtonClicksPerStartedNotch) {
    struct Case {
        int delta;
        std::vector<int> buttons;
    };
    const Case cases[] = {{-240, {5, 5}}, {120, {4}}, {121, {4, 4}}, {-1, {5}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        TestWindow window;
        ASSERT_TRUE(window.Show());
        const WindowInfo info = Describe(window.id()).value();
        EXPECT_TRUE(SendWheel(window.id(), c.delta, Point{info.geometry.left + 10, info.geometry.top + 10}));
        const test_support::ReceivedEvents received = window.Collect(100);
        EXPECT_EQ(received.pressed_buttons, c.buttons);
        EXPECT_EQ(received.released_buttons, c.buttons);
    }
    EXPECT_FALSE(SendWheel(0x7FFFFFF, 120, Point{}));
}

TEST_F(X11Windows, ChildLookUpFindsAChildByClass) {
    TestWindow parent;
    TestWindowOptions child_options;
    child_options.class_name = "_WwF";
    child_options.parent = parent.id();
    TestWindow child(child_options);
    TestWindowOptions other_options;
    other_options.class_name = "Other";
    other_options.parent = parent.id();
    TestWindow other(other_options);
    EXPECT_EQ(FindChildWindow(parent.id(), "_WwF"), child.id());
    EXPECT_EQ(FindChildWindow(parent.id(), "Other"), other.id());
    EXPECT_EQ(FindChildWindow(parent.id(), "_WwB"), 0u);
    EXPECT_EQ(FindChildWindow(child.id(), "_WwF"), 0u);
}

}  // namespace
