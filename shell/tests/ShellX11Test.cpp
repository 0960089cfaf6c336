// CaptureDesktop against real windows of the headless session: what it hides is gone from the copy and
// back afterwards. Each case alone: other windows would show in the copy.
#include "shell/Utils.h"

#include <gtest/gtest.h>

#include "platform/x11/Windows.h"
#include "platform/x11/tests/TestWindow.h"
#include "shell/BtnForm.h"
#include "shell/DisplayList.h"
#include "shell/Global.h"

#include <QApplication>

namespace {

namespace x11 = platform::x11;
using x11::test_support::Eventually;
using x11::test_support::TestWindow;
using x11::test_support::TestWindowOptions;

using ShellCapture = x11::test_support::HeadlessSessionTest;

constexpr std::uint32_t MAGENTA = 0xFF00FF;
constexpr std::uint32_t TEAL = 0x008080;
constexpr std::uint32_t ORANGE = 0xFF8000;
constexpr std::uint32_t OLIVE = 0x808000;

std::uint32_t PixelAt(const QImage& picture, const x11::Rect& geometry) {
    return picture.pixel((geometry.left + geometry.right) / 2, (geometry.top + geometry.bottom) / 2) & 0xFFFFFFu;
}

TestWindowOptions Coloured(const char* class_name, const char* title, std::uint32_t colour) {
    TestWindowOptions options;
    options.class_name = class_name;
    options.title = title;
    options.colour = colour;
    options.width = 200;
    options.height = 120;
    return options;
}

TEST_F(ShellCapture, HiddenWindowsAreGoneFromTheCopyAndBackAfterIt) {
    shell::RefreshDisplays();
    TestWindowOptions dock_options = Coloured("SuiteDock", "dock", MAGENTA);
    dock_options.window_type = "_NET_WM_WINDOW_TYPE_DOCK";
    TestWindow dock(dock_options);
    TestWindow browser(Coloured("FMTMainBrowserForm", "课堂", ORANGE));
    TestWindow tool_bar(Coloured("FMTBtnForm", "按钮窗口", OLIVE));
    TestWindow content(Coloured("SuiteContent", "content", TEAL));
    for (TestWindow* window : {&dock, &browser, &tool_bar, &content}) {
        ASSERT_TRUE(window->Show());
    }
    const struct {
        TestWindow* window;
        x11::Rect frame;
    } places[] = {{&browser, {300, 100, 502, 245}}, {&tool_bar, {600, 100, 802, 245}}, {&content, {900, 100, 1102, 245}}};
    for (const auto& place : places) {
        ASSERT_TRUE(x11::PlaceWindow(place.window->id(), x11::Placement{place.frame, x11::Stacking::Top, false, true}));
    }
    const x11::Rect dock_at = x11::Describe(dock.id())->geometry;

    const QImage picture = shell::CaptureDesktop(true);
    const x11::Rect primary = {shell::GetPrimaryDisplay()->Bounds.Left, 0, shell::GetPrimaryDisplay()->Bounds.Right,
                               shell::GetPrimaryDisplay()->Bounds.Bottom};
    ASSERT_EQ(picture.width(), primary.width());
    EXPECT_NE(PixelAt(picture, dock_at), MAGENTA);
    EXPECT_NE(PixelAt(picture, x11::Describe(browser.id())->geometry), ORANGE);
    EXPECT_NE(PixelAt(picture, x11::Describe(tool_bar.id())->geometry), OLIVE);
    EXPECT_EQ(PixelAt(picture, x11::Describe(content.id())->geometry), TEAL);
    for (TestWindow* window : {&dock, &browser, &tool_bar}) {
        EXPECT_TRUE(Eventually([&] { return x11::IsWindowVisible(window->id()); }));
    }
}

TEST_F(ShellCapture, HiddenBrowserIsNotShownByTheCapture) {
    shell::RefreshDisplays();
    TestWindow browser(Coloured("FMTMainBrowserForm", "课堂", ORANGE));  // never shown
    shell::CaptureDesktop(true);
    EXPECT_FALSE(x11::IsWindowVisible(browser.id()));
}

using ShellToolBarX11 = x11::test_support::HeadlessSessionTest;

bool BarShown(shell::TBtnForm& bar) {
    bar.show();
    return Eventually([&] {
        QApplication::processEvents();
        return x11::IsWindowVisible(static_cast<x11::WindowId>(bar.winId()));
    });
}

TEST_F(ShellToolBarX11, FindsSlideShowsBelowTheBarByTitle) {
    shell::RefreshDisplays();
    shell::LoadMainBtnBmps();
    shell::TBtnForm bar;
    bar.HideTimer->stop();
    ASSERT_TRUE(BarShown(bar));
    const struct {
        const char* title;
        bool found;
        int kind;
        bool minimise;
    } cases[] = {{"PowerPoint - 第一课.pptx", true, 0, false},
                 {"PowerPoint 幻灯片放映", true, 0, true},
                 {"WPS演示 幻灯片放映 - 第二课", true, 1, false},
                 {"x PowerPoint", false, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        TestWindowOptions options;
        options.title = c.title;
        TestWindow show(options);
        ASSERT_TRUE(show.Show());
        if (c.minimise) {
            ASSERT_TRUE(show.Iconify());
        }
        EXPECT_EQ(bar.FindSlideshow(), c.found ? show.id() : 0u);
        EXPECT_EQ(bar.SlideShowKind, c.kind);  // kept when nothing is found
    }
}

TEST_F(ShellToolBarX11, PageButtonFollowsTheSlideShowFromTheTenthTick) {
    shell::RefreshDisplays();
    shell::LoadMainBtnBmps();
    shell::TBtnForm bar;
    bar.HideTimer->stop();
    ASSERT_TRUE(BarShown(bar));
    for (int tick = 1; tick <= 9; ++tick) {
        bar.HideTimerTimer();
    }
    EXPECT_TRUE(bar.PptUpImage->isVisibleTo(bar.BtnLayout));  // as designed until the first test
    bar.HideTimerTimer();
    EXPECT_FALSE(bar.PptUpImage->isVisibleTo(bar.BtnLayout));
    TestWindowOptions options;
    options.title = "WPS演示 幻灯片放映";
    TestWindow show(options);
    ASSERT_TRUE(show.Show());
    for (int tick = 11; tick <= 20; ++tick) {
        bar.HideTimerTimer();
    }
    EXPECT_TRUE(bar.PptUpImage->isVisibleTo(bar.BtnLayout));
    bar.HideImageClick();  // folded away: hidden at the next full second
    for (int tick = 21; tick <= 30; ++tick) {
        bar.HideTimerTimer();
    }
    EXPECT_FALSE(bar.PptUpImage->isVisibleTo(bar.BtnLayout));
}

}  // namespace
