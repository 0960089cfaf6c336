// The scan pass against a real X server with openbox: windows that stray from the console display are put
// back. The console display here is the right half of the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "Common/DisplayList.h"
#include "Common/Global.h"
#include "Kv/VisibleWin.h"
#include "Kv/WindowScanner.h"
#include "platform/process/Process.h"
#include "platform/x11/tests/TestWindow.h"

namespace kv {
namespace {

namespace x11 = platform::x11;
using x11::test_support::TestWindow;
using x11::test_support::TestWindowOptions;

bool PassUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        ApplyPass(CollectPass());
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

bool InsideConsole(x11::WindowId window) {
    const std::optional<x11::WindowInfo> info = x11::Describe(window);
    return info && info->frame.left >= 1600 && info->frame.top >= 0 && info->frame.right <= 3200 &&
           info->frame.bottom <= 1080;
}

class ScannerSessionTest : public ::testing::Test {
  protected:
    ScannerSessionTest() {
        console_.Bounds = console_.WorkArea = common::TRect{1600, 0, 3200, 1080};
        common::MainDisplay = &console_;
        common::MyProcessID = platform::process::CurrentProcessId();
        common::AppRunning = true;
    }
    ~ScannerSessionTest() override {
        VisibleWinVtr.clear();
        VisibleWinMap.clear();
        common::MainDisplay = nullptr;
    }
    common::TNvDisplay console_;
};

TEST_F(ScannerSessionTest, AMaximisedWindowIsRestoredAndFittedToTheConsole) {
    TestWindowOptions options;
    options.title = "maximised";
    options.states = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"};
    TestWindow window(options);
    ASSERT_TRUE(window.Show());
    EXPECT_TRUE(PassUntil([&] {
        const std::optional<x11::WindowInfo> info = x11::Describe(window.id());
        return info && !info->maximized && InsideConsole(window.id());
    }));
}

TEST_F(ScannerSessionTest, AWindowPartlyOffTheConsoleIsCentredBack) {
    TestWindowOptions options;
    options.title = "astray";
    TestWindow window(options);
    ASSERT_TRUE(window.Show());
    x11::Placement away;
    away.frame = x11::Rect{1400, 200, 1800, 500};
    x11::PlaceWindow(window.id(), away);
    EXPECT_TRUE(PassUntil([&] { return InsideConsole(window.id()); }));
    const std::optional<x11::WindowInfo> info = x11::Describe(window.id());
    ASSERT_TRUE(info.has_value());
    EXPECT_NEAR(info->frame.left + info->frame.width() / 2, 2400, 2);  // centred
}

TEST_F(ScannerSessionTest, AMinimisedWindowIsRestored) {
    TestWindowOptions options;
    options.title = "minimised";
    TestWindow window(options);
    ASSERT_TRUE(window.Show());
    ASSERT_TRUE(window.Iconify());
    EXPECT_TRUE(PassUntil([&] {
        const std::optional<x11::WindowInfo> info = x11::Describe(window.id());
        return info && !info->minimized;
    }));
}

}  // namespace
}  // namespace kv
