#include "platform/x11/tests/TestWindow.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/x11/x11_connection.h"

namespace platform::x11::test_support {

namespace {

using xcb::Reply;

// WM_STATE's first value, -1 when the property is absent.
int WmState(xcb::Connection& x, xcb_window_t window) {
    const xcb_atom_t wm_state = x.Atom("WM_STATE");
    const std::unique_ptr<xcb::Connection::Property> state =
        x.TakeProperty(x.RequestProperty(window, wm_state, wm_state, 8));
    const std::vector<std::uint32_t> values = state ? state->Cardinals() : std::vector<std::uint32_t>{};
    return values.empty() ? -1 : static_cast<int>(values[0]);
}

bool Viewable(xcb::Connection& x, xcb_window_t window) {
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(x.c(), xcb_get_window_attributes(x.c(), window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

}  // namespace

struct TestWindow::State {
    xcb::Connection x;
    xcb_window_t window = XCB_WINDOW_NONE;
    bool top_level = true;
    ReceivedEvents received;

    void Take(xcb_generic_event_t* event) {
        switch (event->response_type & 0x7F) {
            case XCB_KEY_PRESS:
                received.pressed_keysyms.push_back(
                    x.KeysymOf(reinterpret_cast<xcb_key_press_event_t*>(event)->detail));
                break;
            case XCB_KEY_RELEASE:
                received.released_keysyms.push_back(
                    x.KeysymOf(reinterpret_cast<xcb_key_release_event_t*>(event)->detail));
                break;
            case XCB_BUTTON_PRESS:
                received.pressed_buttons.push_back(
                    reinterpret_cast<xcb_button_press_event_t*>(event)->detail);
                break;
            case XCB_BUTTON_RELEASE:
                received.released_buttons.push_back(
                    reinterpret_cast<xcb_button_release_event_t*>(event)->detail);
                break;
            default:
                break;
        }
        std::free(event);
    }
};

TestWindow::TestWindow(const TestWindowOptions& options) : state_(std::make_unique<State>()) {
    State& s = *state_;
    if (!s.x.ok()) {
        return;
    }
    xcb_connection_t* c = s.x.c();
    s.top_level = options.parent == 0;
    s.window = xcb_generate_id(c);
    const std::uint32_t values[] = {
        options.colour,
        XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS |
            XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_STRUCTURE_NOTIFY,
    };
    xcb_create_window(c, XCB_COPY_FROM_PARENT, s.window, s.top_level ? s.x.root() : options.parent, 0, 0,
                      static_cast<std::uint16_t>(options.width), static_cast<std::uint16_t>(options.height),
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, s.x.screen().root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const std::string wm_class = options.instance_name + '\0' + options.class_name + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, s.window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(wm_class.size()), wm_class.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, s.window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(options.title.size()), options.title.data());
    if (options.set_net_wm_name) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, s.window, s.x.Atom("_NET_WM_NAME"),
                            s.x.Atom("UTF8_STRING"), 8, static_cast<std::uint32_t>(options.title.size()),
                            options.title.data());
    }
    if (options.pid != 0) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, s.window, s.x.Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL,
                            32, 1, &options.pid);
    }
    if (!options.icon.empty()) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, s.window, s.x.Atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL,
                            32, static_cast<std::uint32_t>(options.icon.size()), options.icon.data());
    }
    // WM_HINTS: the window takes the input focus.
    const std::uint32_t hints[9] = {1 /* InputHint */, 1};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, s.window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                        hints);
    xcb_flush(c);
}

TestWindow::~TestWindow() {
    if (state_->x.ok() && state_->window != XCB_WINDOW_NONE) {
        xcb_destroy_window(state_->x.c(), state_->window);
        xcb_flush(state_->x.c());
    }
}

WindowId TestWindow::id() const {
    return state_->window;
}

bool TestWindow::Show() {
    State& s = *state_;
    xcb_map_window(s.x.c(), s.window);
    xcb_flush(s.x.c());
    return Eventually(
        [&] { return Viewable(s.x, s.window) && (!s.top_level || WmState(s.x, s.window) == 1); });
}

bool TestWindow::Withdraw() {
    State& s = *state_;
    xcb_unmap_window(s.x.c(), s.window);
    // ICCCM: a synthetic UnmapNotify to the root tells the window manager even when it missed the real one.
    xcb_unmap_notify_event_t notify{};
    notify.response_type = XCB_UNMAP_NOTIFY;
    notify.event = s.x.root();
    notify.window = s.window;
    xcb_send_event(s.x.c(), 0, s.x.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(s.x.c());
    return Eventually([&] {
        const int state = WmState(s.x, s.window);
        return !Viewable(s.x, s.window) && (state == -1 || state == 0);
    });
}

ReceivedEvents TestWindow::Collect(int wait_ms) {
    State& s = *state_;
    const auto take_pending = [&s] {
        while (xcb_generic_event_t* event = xcb_poll_for_event(s.x.c())) {
            s.Take(event);
        }
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    do {
        take_pending();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    take_pending();
    return s.received;
}

WindowId NetActiveWindow() {
    xcb::Connection x;
    if (!x.ok()) {
        return 0;
    }
    const std::unique_ptr<xcb::Connection::Property> active =
        x.TakeProperty(x.RequestProperty(x.root(), x.Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 4));
    const std::vector<std::uint32_t> ids = active ? active->Cardinals() : std::vector<std::uint32_t>{};
    return ids.empty() ? 0 : ids[0];
}

bool InHeadlessSession() {
    return std::getenv("SUITE_HEADLESS_SESSION") != nullptr;
}

}  // namespace platform::x11::test_support
