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

void SetAtoms(xcb::Connection& x, xcb_window_t window, const std::string& property,
              const std::vector<std::string>& names) {
    std::vector<xcb_atom_t> atoms;
    for (const std::string& name : names) {
        atoms.push_back(x.Atom(name));
    }
    xcb_change_property(x.c(), XCB_PROP_MODE_REPLACE, window, x.Atom(property), XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
}

void SetManagementProperties(xcb::Connection& x, xcb_window_t window, const TestWindowOptions& options) {
    xcb_connection_t* c = x.c();
    if (options.transient_for != 0) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32,
                            1, &options.transient_for);
    }
    if (!options.window_type.empty()) {
        SetAtoms(x, window, "_NET_WM_WINDOW_TYPE", {options.window_type});
    }
    std::vector<std::string> states = options.states;
    if (options.skip_taskbar) {
        states.push_back("_NET_WM_STATE_SKIP_TASKBAR");
    }
    if (!states.empty()) {
        SetAtoms(x, window, "_NET_WM_STATE", states);
    }
    if (options.desktop) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, x.Atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL,
                            32, 1, &*options.desktop);
    }
    if (options.accepts_delete) {
        const xcb_atom_t protocols[] = {x.Atom("WM_DELETE_WINDOW")};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, x.Atom("WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, 1,
                            protocols);
    }
}

}  // namespace

struct TestWindow::State {
    xcb::Connection x;
    xcb_window_t window = XCB_WINDOW_NONE;
    bool top_level = true;
    bool elsewhere = false;  // on a desktop not shown: the window manager never makes it viewable
    int width = 0;
    int height = 0;
    ReceivedEvents received;

    // The window's background: one colour, or two halves of a pattern as big as the window.
    void Paint(std::uint32_t colour, std::optional<std::uint32_t> right_colour) {
        xcb_connection_t* c = x.c();
        if (!right_colour) {
            xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXEL, &colour);
        } else {
            const xcb_pixmap_t pattern = xcb_generate_id(c);
            xcb_create_pixmap(c, x.screen().root_depth, pattern, window, static_cast<std::uint16_t>(width),
                              static_cast<std::uint16_t>(height));
            const xcb_gcontext_t gc = xcb_generate_id(c);
            xcb_create_gc(c, gc, pattern, XCB_GC_FOREGROUND, &colour);
            const auto half = static_cast<std::uint16_t>(width / 2);
            const xcb_rectangle_t left{0, 0, half, static_cast<std::uint16_t>(height)};
            xcb_poly_fill_rectangle(c, pattern, gc, 1, &left);
            xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &*right_colour);
            const xcb_rectangle_t right{static_cast<std::int16_t>(half), 0,
                                        static_cast<std::uint16_t>(width - half), static_cast<std::uint16_t>(height)};
            xcb_poly_fill_rectangle(c, pattern, gc, 1, &right);
            xcb_free_gc(c, gc);
            xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXMAP, &pattern);
            xcb_free_pixmap(c, pattern);
        }
        xcb_clear_area(c, 0, window, 0, 0, 0, 0);
        xcb_flush(c);
    }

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
            case XCB_BUTTON_PRESS: {
                const auto* press = reinterpret_cast<xcb_button_press_event_t*>(event);
                received.pressed_buttons.push_back(press->detail);
                received.pressed_at.push_back(Point{press->event_x, press->event_y});
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == x.Atom("WM_PROTOCOLS") &&
                    message->data.data32[0] == x.Atom("WM_DELETE_WINDOW")) {
                    ++received.delete_requests;
                }
                break;
            }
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
    s.width = options.width;
    s.height = options.height;
    s.elsewhere = options.desktop && *options.desktop != 0 && *options.desktop != 0xFFFFFFFF;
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
    if (options.right_colour) {
        s.Paint(options.colour, options.right_colour);
    }
    SetManagementProperties(s.x, s.window, options);
    // WM_HINTS: the window takes the input focus, and shows the icon pixmap when there is one.
    std::uint32_t hints[9] = {1 /* InputHint */, 1};
    if (options.hints_icon) {
        constexpr int ICON_SIDE = 16;
        const xcb_pixmap_t icon = xcb_generate_id(c);
        xcb_create_pixmap(c, s.x.screen().root_depth, icon, s.x.root(), ICON_SIDE, ICON_SIDE);
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, icon, XCB_GC_FOREGROUND, &*options.hints_icon);
        const xcb_rectangle_t all{0, 0, ICON_SIDE, ICON_SIDE};
        xcb_poly_fill_rectangle(c, icon, gc, 1, &all);
        xcb_free_gc(c, gc);
        hints[0] |= 1u << 2;  // IconPixmapHint
        hints[3] = icon;
    }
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
    if (s.elsewhere) {
        // openbox manages it (frames it) without a WM_STATE until it is first shown.
        return Eventually([&] {
            return s.x.TakeProperty(s.x.RequestProperty(s.window, s.x.Atom("_NET_FRAME_EXTENTS"))) != nullptr;
        });
    }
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

void TestWindow::SetColours(std::uint32_t colour, std::optional<std::uint32_t> right_colour) {
    state_->Paint(colour, right_colour);
}

bool TestWindow::Iconify() {
    State& s = *state_;
    constexpr std::uint32_t ICONIC_STATE = 3;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = s.window;
    message.type = s.x.Atom("WM_CHANGE_STATE");
    message.data.data32[0] = ICONIC_STATE;
    xcb_send_event(s.x.c(), 0, s.x.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(s.x.c());
    return Eventually([&] { return WmState(s.x, s.window) == static_cast<int>(ICONIC_STATE); });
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
