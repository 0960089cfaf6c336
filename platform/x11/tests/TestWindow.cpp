#include "platform/x11/tests/TestWindow.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace platform::x11::test_support {

namespace {

constexpr auto SHOW_TIMEOUT = std::chrono::seconds(5);
constexpr auto POLL_STEP = std::chrono::milliseconds(10);

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, Free>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// WM_STATE's first value, -1 when the property is absent.
int WmState(xcb_connection_t* c, xcb_window_t window) {
    const xcb_atom_t wm_state = Atom(c, "WM_STATE");
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, wm_state, wm_state, 0, 2), nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE || xcb_get_property_value_length(reply.get()) < 4) {
        return -1;
    }
    return static_cast<int>(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
}

bool Viewable(xcb_connection_t* c, xcb_window_t window) {
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

template <typename Condition>
bool WaitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + SHOW_TIMEOUT;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(POLL_STEP);
    }
    return condition();
}

}  // namespace

struct TestWindow::State {
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
    bool top_level = true;
    std::vector<std::uint32_t> keysyms;
    int keysyms_per_keycode = 0;
    ReceivedEvents received;

    std::uint32_t KeysymOf(xcb_keycode_t keycode) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        if (keysyms.empty()) {
            const int count = setup->max_keycode - setup->min_keycode + 1;
            Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
                c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)),
                nullptr));
            if (!mapping) {
                return 0;
            }
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
            keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
            keysyms_per_keycode = mapping->keysyms_per_keycode;
        }
        const std::size_t at = static_cast<std::size_t>(keycode - setup->min_keycode) *
                               static_cast<std::size_t>(keysyms_per_keycode);
        return at < keysyms.size() ? keysyms[at] : 0;
    }

    void Take(xcb_generic_event_t* event) {
        switch (event->response_type & 0x7F) {
            case XCB_KEY_PRESS:
                received.pressed_keysyms.push_back(
                    KeysymOf(reinterpret_cast<xcb_key_press_event_t*>(event)->detail));
                break;
            case XCB_KEY_RELEASE:
                received.released_keysyms.push_back(
                    KeysymOf(reinterpret_cast<xcb_key_release_event_t*>(event)->detail));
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
    int screen_number = 0;
    s.c = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(s.c) != 0) {
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(s.c));
    for (int i = 0; i < screen_number && it.rem > 0; ++i) {
        xcb_screen_next(&it);
    }
    s.screen = it.data;
    s.top_level = options.parent == 0;
    s.window = xcb_generate_id(s.c);
    const std::uint32_t values[] = {
        options.colour,
        XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS |
            XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_STRUCTURE_NOTIFY,
    };
    xcb_create_window(s.c, XCB_COPY_FROM_PARENT, s.window, s.top_level ? s.screen->root : options.parent, 0,
                      0, static_cast<std::uint16_t>(options.width),
                      static_cast<std::uint16_t>(options.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      s.screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const std::string wm_class = options.instance_name + '\0' + options.class_name + '\0';
    xcb_change_property(s.c, XCB_PROP_MODE_REPLACE, s.window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(wm_class.size()), wm_class.data());
    xcb_change_property(s.c, XCB_PROP_MODE_REPLACE, s.window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(options.title.size()), options.title.data());
    if (options.set_net_wm_name) {
        xcb_change_property(s.c, XCB_PROP_MODE_REPLACE, s.window, Atom(s.c, "_NET_WM_NAME"),
                            Atom(s.c, "UTF8_STRING"), 8, static_cast<std::uint32_t>(options.title.size()),
                            options.title.data());
    }
    if (options.pid != 0) {
        xcb_change_property(s.c, XCB_PROP_MODE_REPLACE, s.window, Atom(s.c, "_NET_WM_PID"), XCB_ATOM_CARDINAL,
                            32, 1, &options.pid);
    }
    if (!options.icon.empty()) {
        xcb_change_property(s.c, XCB_PROP_MODE_REPLACE, s.window, Atom(s.c, "_NET_WM_ICON"),
                            XCB_ATOM_CARDINAL, 32, static_cast<std::uint32_t>(options.icon.size()),
                            options.icon.data());
    }
    // WM_HINTS: the window takes the input focus.
    const std::uint32_t hints[9] = {1 /* InputHint */, 1};
    xcb_change_property(s.c, XCB_PROP_MODE_REPLACE, s.window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                        hints);
    xcb_flush(s.c);
}

TestWindow::~TestWindow() {
    if (state_->c != nullptr) {
        if (state_->window != XCB_WINDOW_NONE) {
            xcb_destroy_window(state_->c, state_->window);
            xcb_flush(state_->c);
        }
        xcb_disconnect(state_->c);
    }
}

WindowId TestWindow::id() const {
    return state_->window;
}

bool TestWindow::Show() {
    State& s = *state_;
    xcb_map_window(s.c, s.window);
    xcb_flush(s.c);
    return WaitFor([&] { return Viewable(s.c, s.window) && (!s.top_level || WmState(s.c, s.window) == 1); });
}

bool TestWindow::Withdraw() {
    State& s = *state_;
    xcb_unmap_window(s.c, s.window);
    // ICCCM: a synthetic UnmapNotify to the root tells the window manager even when it missed the real one.
    xcb_unmap_notify_event_t notify{};
    notify.response_type = XCB_UNMAP_NOTIFY;
    notify.event = s.screen->root;
    notify.window = s.window;
    xcb_send_event(s.c, 0, s.screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(s.c);
    return WaitFor([&] {
        const int state = WmState(s.c, s.window);
        return !Viewable(s.c, s.window) && (state == -1 || state == 0);
    });
}

ReceivedEvents TestWindow::Collect(int wait_ms) {
    State& s = *state_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    do {
        while (xcb_generic_event_t* event = xcb_poll_for_event(s.c)) {
            s.Take(event);
        }
        std::this_thread::sleep_for(POLL_STEP);
    } while (std::chrono::steady_clock::now() < deadline);
    while (xcb_generic_event_t* event = xcb_poll_for_event(s.c)) {
        s.Take(event);
    }
    return s.received;
}

WindowId NetActiveWindow() {
    int screen_number = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen_number);
    WindowId active = 0;
    if (xcb_connection_has_error(c) == 0) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, Atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr));
        if (reply && xcb_get_property_value_length(reply.get()) >= 4) {
            active = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        }
    }
    xcb_disconnect(c);
    return active;
}

bool InHeadlessSession() {
    return std::getenv("SUITE_HEADLESS_SESSION") != nullptr;
}

}  // namespace platform::x11::test_support
