// Bringing windows to the front, key presses to a window and wheel scrolling of document windows.
#include <chrono>
#include <cstdlib>
#include <thread>

#include <QCoreApplication>

#include "Common/Utils.h"
#include "platform/log/Log.h"

namespace common {

namespace {

namespace x11 = platform::x11;

constexpr auto KEY_STEP_WAIT = std::chrono::milliseconds(50);
constexpr int WAITS_BEFORE_KEYS = 4;
constexpr int WAITS_WHILE_HELD = 2;
// How many more steps a window that still exists may take to become active on a busy machine.
constexpr int WAITS_FOR_ACTIVATION = 10;
constexpr int WHEEL_NOTCH = 120;

// Sleeps one step, then lets the program handle what arrived meanwhile (other handlers may run here).
void WaitAndProcessEvents(int steps) {
    for (int i = 0; i < steps; ++i) {
        std::this_thread::sleep_for(KEY_STEP_WAIT);
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::processEvents();
        }
    }
}

x11::Point CentreOfFrame(const x11::WindowInfo& info) {
    return x11::Point{(info.frame.left + info.frame.right) / 2, (info.frame.top + info.frame.bottom) / 2};
}

// Down a chain of child classes; 0 as soon as one link is missing.
x11::WindowId FollowChildren(x11::WindowId window, std::initializer_list<const char*> classes) {
    for (const char* class_name : classes) {
        if (window == 0) {
            return 0;
        }
        window = x11::FindChildWindow(window, class_name);
    }
    return window;
}

}  // namespace

void ForceForeground(WindowId window) {
    x11::ActivateWindow(window);
}

void SendKeyToWindow(x11::WindowId window, std::uint8_t key, std::uint8_t key2) {
    x11::ActivateWindow(window);
    WaitAndProcessEvents(WAITS_BEFORE_KEYS);
    // The window manager activates in its own time and may show no active window for a moment while it
    // settles the focus: a key pressed by a single look after the pause would be lost on a busy machine.
    for (int i = 0; i < WAITS_FOR_ACTIVATION && window != 0 && x11::ActiveWindow() != window &&
                    x11::IsWindow(window);
         ++i) {
        WaitAndProcessEvents(1);
    }
    // Keys go to whichever window has the focus: press nothing unless it is the one named.
    const bool focused = window != 0 && x11::ActiveWindow() == window;
    if (!focused) {
        platform::log::Writef(platform::log::Level::Warning,
                              "window 0x%x did not become active; no key pressed", window);
    } else {
        x11::SendKeyEvent(key, true);
        if (key2 != 0) {
            x11::SendKeyEvent(key2, true);
        }
    }
    WaitAndProcessEvents(WAITS_WHILE_HELD);
    if (focused) {
        if (key2 != 0) {
            x11::SendKeyEvent(key2, false);
        }
        x11::SendKeyEvent(key, false);
    }
}

void ScrollWordDoc(x11::WindowId window, std::int16_t delta) {
    const x11::WindowId pane = FollowChildren(window, {"_WwF", "_WwB", "_WwG"});
    const std::optional<x11::WindowInfo> info = x11::Describe(pane);
    if (!info) {
        return;
    }
    // The pane's centre in its own coordinates, as Word is addressed.
    x11::SendWheel(pane, delta, x11::Point{info->geometry.width() / 2, info->geometry.height() / 2});
}

void PostMouseWheel(x11::WindowId window, std::int16_t delta) {
    if (const std::optional<x11::WindowInfo> info = x11::Describe(window)) {
        x11::SendWheel(window, delta, CentreOfFrame(*info));
    }
}

void ScrollChromeDoc(x11::WindowId window, int delta) {
    if (window == 0 || x11::FindChildWindow(window, "Chrome_RenderWidgetHostHWND") == 0) {
        return;
    }
    const std::optional<x11::WindowInfo> info = x11::Describe(window);
    if (!info) {
        return;
    }
    const long long magnitude = std::llabs(static_cast<long long>(delta));
    const long long notches = (magnitude + WHEEL_NOTCH - 1) / WHEEL_NOTCH;
    const int step = delta > 0 ? WHEEL_NOTCH : -WHEEL_NOTCH;
    for (long long i = 0; i < notches; ++i) {
        x11::SendWheel(window, step, CentreOfFrame(*info));
    }
}

bool SendMouseWheel(x11::WindowId window, std::int16_t delta, TPoint point) {
    return x11::SendWheel(window, delta, x11::Point{point.X, point.Y});
}

void ScrollPptDoc(x11::WindowId window, const QString& document_title, TPoint point, int delta) {
    const x11::WindowId client =
        FollowChildren(window, {"PP12FrameClass", "PP12FrameClass", "PP11FrameClass", "MDIClient"});
    if (client == 0) {
        return;
    }
    const x11::WindowId document = x11::FindChildWindow(client, "mdiClass", document_title.toStdString());
    if (document != 0) {
        // The wheel message carries a 16-bit delta.
        x11::SendWheel(document, static_cast<std::int16_t>(delta), x11::Point{point.X, point.Y});
    }
}

}  // namespace common
