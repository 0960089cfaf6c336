#include "subprocess/SendKey.h"

#include <QCoreApplication>

#include "platform/log/Log.h"
#include "subprocess/Delay.h"

namespace subprocess {

namespace x11 = platform::x11;

namespace {

constexpr int kKeyWaitMs = 200;
// How long more a window that still exists may take to become active on a busy machine, and the step.
constexpr int kActivationWaitMs = 500;
constexpr int kActivationStepMs = 50;

void ProcessEventsOnce() {
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::processEvents();
}

}  // namespace

void SendKeyToWindow(x11::WindowId window, std::uint8_t key, std::uint8_t key2) {
    x11::ActivateWindow(window);
    Delay(kKeyWaitMs);
    // The window manager activates in its own time and may show no active window for a moment while it
    // settles the focus: a key pressed by a single look after the pause would be lost on a busy machine.
    for (int waited = 0; waited < kActivationWaitMs && window != 0 && x11::ActiveWindow() != window &&
                         x11::IsWindow(window);
         waited += kActivationStepMs) {
        Delay(kActivationStepMs);
    }
    const bool focused = window != 0 && x11::ActiveWindow() == window;
    if (!focused)
        platform::log::Writef(platform::log::Level::Warning, "window 0x%x did not become active; no key pressed",
                              window);
    if (focused) {
        x11::SendKeyEvent(key, true);
        if (key2 != 0)
            x11::SendKeyEvent(key2, true);
    }
    ProcessEventsOnce();
    Delay(kKeyWaitMs);
    if (focused) {
        x11::SendKeyEvent(key, false);
        if (key2 != 0)
            x11::SendKeyEvent(key2, false);
    }
    ProcessEventsOnce();
}

}  // namespace subprocess
