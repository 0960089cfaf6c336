// Top-level client windows, their children and their descriptions, over xcb with ICCCM and EWMH properties.
#include <algorithm>
#include <string>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_window_system.h"

namespace platform::x11 {

namespace {

using xcb::Connection;
using xcb::Reply;

// ICCCM WM_STATE values.
constexpr std::uint32_t WITHDRAWN_STATE = 0;
constexpr std::uint32_t ICONIC_STATE = 3;
// How deep below a frame the client window is searched for (window managers nest one or two levels).
constexpr int CLIENT_SEARCH_DEPTH = 3;

std::vector<xcb_window_t> Children(Connection& x, xcb_window_t parent) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x.c(), xcb_query_tree(x.c(), parent), nullptr));
    if (!tree) {
        return {};
    }
    const xcb_window_t* ids = xcb_query_tree_children(tree.get());
    // The server lists the bottom-most child first.
    return std::vector<xcb_window_t>(
        std::make_reverse_iterator(ids + xcb_query_tree_children_length(tree.get())),
        std::make_reverse_iterator(ids));
}

bool HasProperty(Connection& x, xcb_window_t window, xcb_atom_t property) {
    return x.TakeProperty(x.RequestProperty(window, property, XCB_GET_PROPERTY_TYPE_ANY, 4)) != nullptr;
}

// The client window at or below window: the one that carries WM_STATE.
xcb_window_t ClientBelow(Connection& x, xcb_window_t window, int depth) {
    const xcb_atom_t wm_state = x.Atom("WM_STATE");
    if (HasProperty(x, window, wm_state)) {
        return window;
    }
    if (depth == 0) {
        return XCB_WINDOW_NONE;
    }
    for (xcb_window_t child : Children(x, window)) {
        if (const xcb_window_t client = ClientBelow(x, child, depth - 1); client != XCB_WINDOW_NONE) {
            return client;
        }
    }
    return XCB_WINDOW_NONE;
}

std::string Latin1ToUtf8(const std::vector<char>& bytes) {
    std::string text;
    for (char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

std::string TextOf(const Connection::Property& property) {
    std::vector<char> bytes = property.bytes;
    while (!bytes.empty() && bytes.back() == '\0') {
        bytes.pop_back();
    }
    if (property.type == XCB_ATOM_STRING) {
        return Latin1ToUtf8(bytes);
    }
    // UTF8_STRING; COMPOUND_TEXT is taken as it stands (its ASCII part reads right).
    return std::string(bytes.begin(), bytes.end());
}

// The NUL-separated texts of a property such as WM_CLASS ("instance\0class\0"), as UTF-8.
std::vector<std::string> NulSeparatedTexts(const Connection::Property& property) {
    std::vector<std::string> texts;
    std::vector<char> current;
    for (char byte : property.bytes) {
        if (byte == '\0') {
            texts.push_back(Latin1ToUtf8(current));
            current.clear();
        } else {
            current.push_back(byte);
        }
    }
    if (!current.empty()) {
        texts.push_back(Latin1ToUtf8(current));
    }
    return texts;
}

}  // namespace

std::vector<WindowId> X11WindowSystem::TopLevelWindows() {
    Connection* x = xcb::ThreadConnection();
    if (x == nullptr) {
        return {};
    }
    x->DropPendingEvents();
    const xcb_atom_t wm_class = x->Atom("WM_CLASS");
    std::vector<WindowId> windows;
    for (xcb_window_t child : Children(*x, x->root())) {
        xcb_window_t client = ClientBelow(*x, child, CLIENT_SEARCH_DEPTH);
        // A withdrawn window sits on the root without WM_STATE; its class still names it.
        if (client == XCB_WINDOW_NONE && HasProperty(*x, child, wm_class)) {
            client = child;
        }
        if (client != XCB_WINDOW_NONE) {
            windows.push_back(client);
        }
    }
    return windows;
}

std::vector<WindowId> X11WindowSystem::ChildWindows(WindowId parent) {
    Connection* x = xcb::ThreadConnection();
    if (x == nullptr) {
        return {};
    }
    const std::vector<xcb_window_t> children = Children(*x, parent);
    return std::vector<WindowId>(children.begin(), children.end());
}

std::optional<WindowInfo> X11WindowSystem::Describe(WindowId window) {
    Connection* x = xcb::ThreadConnection();
    if (x == nullptr || window == 0) {
        return std::nullopt;
    }
    xcb_connection_t* c = x->c();
    // Every request first, then every reply: one round trip for the lot.
    const xcb_get_geometry_cookie_t geometry_cookie = xcb_get_geometry(c, window);
    const xcb_translate_coordinates_cookie_t origin_cookie =
        xcb_translate_coordinates(c, window, x->root(), 0, 0);
    const xcb_get_window_attributes_cookie_t attributes_cookie = xcb_get_window_attributes(c, window);
    const xcb_get_property_cookie_t class_cookie =
        x->RequestProperty(window, x->Atom("WM_CLASS"), XCB_ATOM_STRING);
    const xcb_get_property_cookie_t net_name_cookie =
        x->RequestProperty(window, x->Atom("_NET_WM_NAME"), x->Atom("UTF8_STRING"));
    const xcb_get_property_cookie_t name_cookie = x->RequestProperty(window, XCB_ATOM_WM_NAME);
    const xcb_get_property_cookie_t pid_cookie =
        x->RequestProperty(window, x->Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 4);
    const xcb_get_property_cookie_t extents_cookie =
        x->RequestProperty(window, x->Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 16);
    const xcb_get_property_cookie_t state_cookie = x->RequestProperty(window, x->Atom("WM_STATE"));

    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometry_cookie, nullptr));
    Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, origin_cookie, nullptr));
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, attributes_cookie, nullptr));
    const std::unique_ptr<Connection::Property> wm_class = x->TakeProperty(class_cookie);
    const std::unique_ptr<Connection::Property> net_name = x->TakeProperty(net_name_cookie);
    const std::unique_ptr<Connection::Property> name = x->TakeProperty(name_cookie);
    const std::unique_ptr<Connection::Property> pid = x->TakeProperty(pid_cookie);
    const std::unique_ptr<Connection::Property> extents = x->TakeProperty(extents_cookie);
    const std::unique_ptr<Connection::Property> state = x->TakeProperty(state_cookie);
    if (!geometry || !origin || !attributes) {
        return std::nullopt;
    }

    WindowInfo info;
    info.id = window;
    if (wm_class) {
        const std::vector<std::string> texts = NulSeparatedTexts(*wm_class);  // instance, then class
        info.instance_name = texts.empty() ? std::string() : texts[0];
        info.class_name = texts.size() < 2 ? std::string() : texts[1];
    }
    if (net_name) {
        info.title = TextOf(*net_name);
    } else if (name) {
        info.title = TextOf(*name);
    }
    if (pid) {
        const std::vector<std::uint32_t> values = pid->Cardinals();
        info.pid = values.empty() ? 0 : values[0];
    }
    info.geometry =
        Rect{origin->dst_x, origin->dst_y, origin->dst_x + geometry->width, origin->dst_y + geometry->height};
    info.frame = info.geometry;
    if (extents) {
        const std::vector<std::uint32_t> e = extents->Cardinals();  // left, right, top, bottom
        if (e.size() >= 4) {
            info.frame = Rect{
                info.geometry.left - static_cast<int>(e[0]), info.geometry.top - static_cast<int>(e[2]),
                info.geometry.right + static_cast<int>(e[1]), info.geometry.bottom + static_cast<int>(e[3])};
        }
    }
    const std::vector<std::uint32_t> wm_state = state ? state->Cardinals() : std::vector<std::uint32_t>{};
    if (!wm_state.empty()) {
        info.visible = wm_state[0] != WITHDRAWN_STATE;
        info.minimized = wm_state[0] == ICONIC_STATE;
    } else {
        // No window manager looks after it: mapped is visible.
        info.visible = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    }
    return info;
}

WindowId X11WindowSystem::ActiveWindow() {
    Connection* x = xcb::ThreadConnection();
    if (x == nullptr) {
        return 0;
    }
    const std::unique_ptr<Connection::Property> active =
        x->TakeProperty(x->RequestProperty(x->root(), x->Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 4));
    if (active && x->HasWindowManager()) {
        const std::vector<std::uint32_t> ids = active->Cardinals();
        return ids.empty() ? 0 : ids[0];
    }
    Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(x->c(), xcb_get_input_focus(x->c()), nullptr));
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
        focus->focus == x->root()) {
        return 0;
    }
    return focus->focus;
}

std::unique_ptr<WindowSystem> MakeX11WindowSystem() {
    return std::make_unique<X11WindowSystem>();
}

}  // namespace platform::x11
