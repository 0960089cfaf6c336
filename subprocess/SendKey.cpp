#include "subprocess/SendKey.h"

#include <QCoreApplication>

#include "platform/log/Log.h"
#include "subprocess/Delay.h"

namespace subprocess {

namespace x11 = platform::x11;

namespace {

constexpr int kKeyWaitMs = 200;

void ProcessEventsOnce() {
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::processEvents();
}

}  // namespace

void SendKeyToWindow(x11::WindowId window, std::uint8_t key, std::uint8_t key2) {
    x11::ActivateWindow(window);
    Delay(kKeyWaitMs);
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
