#pragma once
// A real window for tests under the headless session, made over a connection of its own: a given class,
// title, size, fill colour and icon; it records the key and wheel events that reach it.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/x11/Windows.h"

namespace platform::x11::test_support {

struct TestWindowOptions {
    std::string class_name = "SuiteTestWindow";
    std::string instance_name = "suite_test_window";
    std::string title = "Suite test window";
    bool set_net_wm_name = true;  // false: the title goes only into WM_NAME (Latin-1)
    int width = 400;
    int height = 300;
    std::uint32_t colour = 0x3366CC;  // 0xRRGGBB fill
    std::optional<std::uint32_t> right_colour;  // the right half in this colour: a two-colour pattern
    std::uint32_t pid = 0;            // _NET_WM_PID when not 0
    std::vector<std::uint32_t> icon;  // _NET_WM_ICON values when not empty
    WindowId parent = 0;              // a child window of this one (never managed) when not 0
    WindowId transient_for = 0;       // WM_TRANSIENT_FOR when not 0
    std::string window_type;          // _NET_WM_WINDOW_TYPE, e.g. "_NET_WM_WINDOW_TYPE_UTILITY", when set
    bool skip_taskbar = false;
    std::optional<std::uint32_t> desktop;     // _NET_WM_DESKTOP (0xFFFFFFFF: all desktops)
    std::vector<std::string> states;          // initial _NET_WM_STATE atoms
    std::optional<std::uint32_t> hints_icon;  // a 16 x 16 WM_HINTS icon pixmap of this 0xRRGGBB colour
    bool accepts_delete = true;               // WM_PROTOCOLS names WM_DELETE_WINDOW
};

struct ReceivedEvents {
    std::vector<std::uint32_t> pressed_keysyms;
    std::vector<std::uint32_t> released_keysyms;
    std::vector<int> pressed_buttons;
    std::vector<int> released_buttons;
    std::vector<Point> pressed_at;  // window coordinates of each button press
    int delete_requests = 0;        // WM_DELETE_WINDOW messages
};

class TestWindow {
  public:
    explicit TestWindow(const TestWindowOptions& options = {});
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    WindowId id() const;
    // Maps the window and waits until it is shown (and, at the top level, managed). False on time-out.
    bool Show();
    // Withdraws the window and waits until the window manager lets it go. False on time-out.
    bool Withdraw();
    // Paints the window anew in these colours (the right one for its right half).
    void SetColours(std::uint32_t colour, std::optional<std::uint32_t> right_colour = std::nullopt);
    // Asks the window manager to minimise the window and waits until it is iconic. False on time-out.
    bool Iconify();
    // The events that reach the window within wait_ms from now (and any that came before).
    ReceivedEvents Collect(int wait_ms);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The window the window manager reports active (_NET_ACTIVE_WINDOW), read over a connection of its own.
WindowId NetActiveWindow();

// Whether tests that need the headless X session can run here.
bool InHeadlessSession();

// Cases that need the headless X session; skipped elsewhere.
class HeadlessSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!InHeadlessSession()) {
            GTEST_SKIP() << "runs only inside tools/headless-session";
        }
    }
};

// Polls until condition holds, for asynchronous window-manager work; false after a few seconds.
template <typename Condition>
bool Eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

}  // namespace platform::x11::test_support
