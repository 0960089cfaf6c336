// Activation through the window manager (_NET_ACTIVE_WINDOW) or, without one, raise and focus; key presses
// and clicks at a point through XTest; keys posted to a window and wheel notches as events sent to it.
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

// 0 when the key has none here. Drops the events that reached the connection unasked.
xcb_keycode_t KeycodeOfVirtualKey(Connection& x, std::uint8_t virtual_key) {
    x.DropPendingEvents();
    const std::uint32_t keysym = KeysymOfVirtualKey(virtual_key);
    return keysym == 0 ? 0 : x.KeycodeOf(keysym);
}

bool FakeMotion(Connection& x, Point point) {
    return x.Accepted(xcb_test_fake_input_checked(x.c(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, x.root(),
                                                  static_cast<std::int16_t>(point.x),
                                                  static_cast<std::int16_t>(point.y), 0));
}

bool FakeButton(Connection& x, std::uint8_t type) {
    return x.Accepted(xcb_test_fake_input_checked(x.c(), type, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0));
}

}  // namespace

std::optional<Point> X11WindowSystem::PointerPosition() {
    Connection* x = xcb::ThreadConnection();
    if (x == nullptr) {
        return std::nullopt;
    }
    Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(x->c(), xcb_query_pointer(x->c(), x->root()), nullptr));
    if (!pointer) {
        return std::nullopt;
    }
    return Point{pointer->root_x, pointer->root_y};
}

bool X11WindowSystem::ClickAt(Point point) {
    Connection* x = xcb::ThreadConnection();
    if (x == nullptr || !x->HasExtension(&xcb_test_id)) {
        return false;
    }
    x->DropPendingEvents();
    const std::optional<Point> before = PointerPosition();
    const bool clicked = FakeMotion(*x, point) && FakeButton(*x, XCB_BUTTON_PRESS) &&
                         FakeButton(*x, XCB_BUTTON_RELEASE);
    if (before) {
        FakeMotion(*x, *before);
    }
    return clicked;
}

bool X11WindowSystem::PostKey(WindowId window, std::uint8_t virtual_key, bool down) {
    Connection* x = xcb::ThreadConnection();
    const xcb_keycode_t keycode = x == nullptr ? 0 : KeycodeOfVirtualKey(*x, virtual_key);
    if (keycode == 0) {
        return false;
    }
    // xcb_send_event takes the event as 32 bytes.
    char buffer[32] = {};
    auto* event = reinterpret_cast<xcb_key_press_event_t*>(buffer);
    event->response_type = down ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    event->detail = keycode;
    event->time = XCB_CURRENT_TIME;
    event->root = x->root();
    event->event = window;
    event->child = XCB_WINDOW_NONE;
    event->same_screen = 1;
    const std::uint32_t mask = down ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE;
    return x->Accepted(xcb_send_event_checked(x->c(), 0, window, mask, buffer));
}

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
    const xcb_keycode_t keycode = KeycodeOfVirtualKey(*x, virtual_key);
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
