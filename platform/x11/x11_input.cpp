// Activation through the window manager (_NET_ACTIVE_WINDOW) or, without one, raise and focus; key presses
// through XTest; wheel notches as button 4/5 presses sent to the window.
#include <xcb/xtest.h>

#include <cstdlib>

#include "platform/x11/Keys.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_window_system.h"

namespace platform::x11 {

namespace {

using xcb::Connection;
using xcb::Reply;

constexpr int WHEEL_NOTCH = 120;
constexpr std::uint8_t BUTTON_WHEEL_UP = 4;
constexpr std::uint8_t BUTTON_WHEEL_DOWN = 5;

bool SendButton(Connection& x, xcb_window_t window, std::uint8_t response_type, std::uint8_t button,
                const xcb_translate_coordinates_reply_t& local, Point point) {
    // xcb_send_event takes the event as 32 bytes.
    char buffer[32] = {};
    auto* event = reinterpret_cast<xcb_button_press_event_t*>(buffer);
    event->response_type = response_type;
    event->detail = button;
    event->time = XCB_CURRENT_TIME;
    event->root = x.root();
    event->event = window;
    event->child = XCB_WINDOW_NONE;
    event->root_x = static_cast<std::int16_t>(point.x);
    event->root_y = static_cast<std::int16_t>(point.y);
    event->event_x = local.dst_x;
    event->event_y = local.dst_y;
    event->state = 0;
    event->same_screen = 1;
    const std::uint32_t mask =
        response_type == XCB_BUTTON_PRESS ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE;
    return x.Accepted(xcb_send_event_checked(x.c(), 0, window, mask, buffer));
}

}  // namespace

void X11WindowSystem::Activate(WindowId window) {
    Connection* x = xcb::ThreadConnection();
    if (x == nullptr) {
        return;
    }
    x->DropPendingEvents();
    if (x->HasWindowManager()) {
        x->SendToWindowManager(window, "_NET_ACTIVE_WINDOW",
                               {xcb::SOURCE_PAGER, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0});
    } else {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(x->c(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(x->c(), XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    }
    xcb_flush(x->c());
}

bool X11WindowSystem::KeyEvent(std::uint8_t virtual_key, bool down) {
    Connection* x = xcb::ThreadConnection();
    if (x == nullptr || !x->HasExtension(&xcb_test_id)) {
        return false;
    }
    x->DropPendingEvents();
    const std::uint32_t keysym = KeysymOfVirtualKey(virtual_key);
    const xcb_keycode_t keycode = keysym == 0 ? 0 : x->KeycodeOf(keysym);
    if (keycode == 0) {
        return false;
    }
    return x->Accepted(xcb_test_fake_input_checked(x->c(), down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode,
                                                   XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0));
}

bool X11WindowSystem::WheelEvent(WindowId window, int delta, Point point) {
    Connection* x = xcb::ThreadConnection();
    if (x == nullptr) {
        return false;
    }
    x->DropPendingEvents();
    Reply<xcb_translate_coordinates_reply_t> local(xcb_translate_coordinates_reply(
        x->c(),
        xcb_translate_coordinates(x->c(), x->root(), window, static_cast<std::int16_t>(point.x),
                                  static_cast<std::int16_t>(point.y)),
        nullptr));
    if (!local) {
        return false;
    }
    // One button click per started notch; X has no finer wheel step for a sent event.
    const int magnitude = std::abs(delta);
    const int notches = (magnitude + WHEEL_NOTCH - 1) / WHEEL_NOTCH;
    const std::uint8_t button = delta > 0 ? BUTTON_WHEEL_UP : BUTTON_WHEEL_DOWN;
    for (int i = 0; i < notches; ++i) {
        if (!SendButton(*x, window, XCB_BUTTON_PRESS, button, *local, point) ||
            !SendButton(*x, window, XCB_BUTTON_RELEASE, button, *local, point)) {
            return false;
        }
    }
    return true;
}

}  // namespace platform::x11
