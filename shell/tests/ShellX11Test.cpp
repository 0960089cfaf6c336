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
#include <QFile>
#include <QTemporaryDir>

#include "Board/BoardForm.h"
#include "Board/PageList.h"
#include "Board/ShellServices.h"
#include "Common/HostBuild.h"
#include "Common/Utils.h"
#include "platform/bus/Bus.h"
#include "platform/x11/Keys.h"
#include "shell/BoardServices.h"
#include "shell/Companions.h"
#include "shell/NavMainForm.h"

#include <X11/keysym.h>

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

namespace bus = platform::bus;

// Orvel's main form on the session's real displays, with a folder of the test's as Orvel's folder.
class ShellCommandsX11 : public x11::test_support::HeadlessSessionTest {
  protected:
    void SetUp() override {
        HeadlessSessionTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        setenv("TMPDIR", folder_.path().toLocal8Bit().constData(), 1);
        common::SetAppPathOverride(folder_.path() + "/");
        common::SetHostBuild(common::HostBuild::Orvel);
        board::SetShellServices(&services_);
        shell::SetErrorDisplay([](const QString&) {});
        shell::SetCaptureDesktopPause(std::chrono::milliseconds(0));
        shell::RefreshDisplays();
        form_ = std::make_unique<shell::TNavMainForm>();
        shell::BtnForm->HideTimer->stop();
        ASSERT_TRUE(BarShown(*shell::BtnForm));
    }
    void TearDown() override {
        form_.reset();
        board::Pages.Clear();  // their pictures go with this test's folder
        shell::SetErrorDisplay({});
        shell::SetCaptureDesktopPause(std::chrono::milliseconds(500));
        board::SetShellServices(nullptr);
        common::SetHostBuild(common::HostBuild::Kelvane);
        common::SetAppPathOverride(QString());
    }
    static void Pump() {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            bus::ProcessMessages(5);
        }
    }
    QString HandOff() const { return folder_.path() + "/tmp.jpg"; }

    QTemporaryDir folder_;
    shell::TBoardServices services_;
    std::unique_ptr<shell::TNavMainForm> form_;
};

TEST_F(ShellCommandsX11, MainButtonWithTheConsoleOpensAPlainBoard) {
    TestWindowOptions console_options = Coloured("FMTStationForm", "Polvane控制台", TEAL);
    TestWindow console(console_options);
    ASSERT_TRUE(console.Show());
    shell::BtnForm->MainImageClick();
    EXPECT_TRUE(shell::BoardForm->isVisible());
    EXPECT_FALSE(QFile::exists(HandOff()));
    EXPECT_EQ(shell::BtnForm->MainImage->Picture(), shell::MainBtnBmps[6]);  // MB_BOARD
    Pump();  // the self-post docks the bar on the monitor's bottom
    EXPECT_EQ(shell::BtnForm->y() + shell::BtnForm->height(),
              shell::GetDisplayBounds(shell::GetPrimaryDisplay()).Bottom);
    shell::BtnForm->MainImageClick();
    EXPECT_FALSE(shell::BoardForm->isVisible());
    Pump();
    EXPECT_EQ(shell::BtnForm->y() + shell::BtnForm->height(),
              shell::GetDisplayWorkArea(shell::GetPrimaryDisplay()).Bottom);
}

TEST_F(ShellCommandsX11, MainButtonWithoutTheConsoleOpensOverAScreenshotAndClosesTheBrowser) {
    TestWindow browser(Coloured("FMTMainBrowserForm", "某节课", ORANGE));
    ASSERT_TRUE(browser.Show());
    shell::BtnForm->MainImageClick();
    EXPECT_TRUE(shell::BoardForm->isVisible());
    EXPECT_TRUE(QFile::exists(HandOff()));
    EXPECT_EQ(shell::BtnForm->MainImage->Picture(), shell::MainBtnBmps[4]);  // MB_ANNOTATE
    EXPECT_TRUE(Eventually([&] { return browser.Collect(0).delete_requests == 1; }));
    // Opened by the teacher: closing hands nothing over, even with the comparison window there.
    bus::Endpoint compare("FMTImgViewForm", "同屏比较");
    int notified = 0;
    compare.SetMessageHandler([&](bus::UINT msg, bus::WPARAM, bus::LPARAM) -> bus::LRESULT {
        notified += msg == 1025 ? 1 : 0;
        return 0;
    });
    QFile::remove(HandOff());
    shell::BtnForm->MainImageClick();
    Pump();
    EXPECT_FALSE(QFile::exists(HandOff()));
    EXPECT_EQ(notified, 0);
}

TEST_F(ShellCommandsX11, AHiddenBrowserIsNotAskedToClose) {
    TestWindow hidden_browser(Coloured("FMTMainBrowserForm", "另一节课", OLIVE));  // never shown
    shell::BtnForm->MainImageClick();
    EXPECT_TRUE(shell::BoardForm->isVisible());
    EXPECT_EQ(hidden_browser.Collect(300).delete_requests, 0);
}

TEST_F(ShellCommandsX11, APictureFromAnotherProgramGoesBackToTheComparisonWindow) {
    bus::Endpoint compare("FMTImgViewForm", "同屏比较");
    int notified = 0;
    compare.SetMessageHandler([&](bus::UINT msg, bus::WPARAM w, bus::LPARAM l) -> bus::LRESULT {
        notified += msg == 1025 && w == 0 && l == 0 ? 1 : 0;
        return 0;
    });
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QImage(640, 360, QImage::Format_RGB32).save(HandOff());
        shell::BtnForm->AddScreenPage();
        EXPECT_TRUE(shell::BoardForm->isVisible());
        QFile::remove(HandOff());
        if (round == 0) {
            shell::BtnForm->MainImageClick();
        } else {
            services_.MainImageClick();  // the board's own close control
        }
        Pump();
        EXPECT_TRUE(QFile::exists(HandOff()));
        EXPECT_EQ(notified, round + 1);
    }
}

TEST_F(ShellCommandsX11, PageButtonTurnsAWpsShowBackAndPutsTheBarAboveIt) {
    TestWindowOptions options = Coloured("wpp", "WPS演示 幻灯片放映 - 第三课", TEAL);
    TestWindow show(options);
    ASSERT_TRUE(show.Show());
    shell::BtnForm->PptUpImageClick();
    const x11::test_support::ReceivedEvents received = show.Collect(300);
    EXPECT_EQ(received.pressed_keysyms, std::vector<std::uint32_t>{XK_Left});
    EXPECT_EQ(received.released_keysyms, std::vector<std::uint32_t>{XK_Left});
    const x11::WindowId bar = static_cast<x11::WindowId>(shell::BtnForm->winId());
    EXPECT_TRUE(Eventually([&] {
        const std::vector<x11::WindowId> order = x11::TopLevelWindows();
        const auto bar_at = std::find(order.begin(), order.end(), bar);
        const auto show_at = std::find(order.begin(), order.end(), show.id());
        return bar_at < show_at;
    }));
}

}  // namespace
