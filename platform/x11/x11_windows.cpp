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

xcb_window_t FirstWith(Connection& x, xcb_window_t window, xcb_atom_t property, int depth) {
    if (HasProperty(x, window, property)) {
        return window;
    }
    if (depth == 0) {
        return XCB_WINDOW_NONE;
    }
    for (xcb_window_t child : Children(x, window)) {
        if (const xcb_window_t client = FirstWith(x, child, property, depth - 1); client != XCB_WINDOW_NONE) {
            return client;
        }
    }
    return XCB_WINDOW_NONE;
}

// The client window at or below window: the one that carries WM_STATE, else (a managed window the window
// manager keeps hidden, such as one on another desktop, may have none yet) one inside it with a class.
xcb_window_t ClientBelow(Connection& x, xcb_window_t window, int depth) {
    if (const xcb_window_t client = FirstWith(x, window, x.Atom("WM_STATE"), depth); client != XCB_WINDOW_NONE) {
        return client;
    }
    const xcb_atom_t wm_class = x.Atom("WM_CLASS");
    for (xcb_window_t child : Children(x, window)) {
        if (const xcb_window_t client = FirstWith(x, child, wm_class, depth - 1); client != XCB_WINDOW_NONE) {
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

bool Contains(const std::vector<std::uint32_t>& atoms, xcb_atom_t atom) {
    return atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

void ReadStates(Connection& x, const Connection::Property* net_state, const Connection::Property* type,
                WindowInfo& info) {
    const std::vector<std::uint32_t> states = net_state ? net_state->Cardinals() : std::vector<std::uint32_t>{};
    info.maximized = Contains(states, x.Atom("_NET_WM_STATE_MAXIMIZED_VERT")) &&
                     Contains(states, x.Atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
    info.topmost = Contains(states, x.Atom("_NET_WM_STATE_ABOVE"));
    const std::vector<std::uint32_t> types = type ? type->Cardinals() : std::vector<std::uint32_t>{};
    // The first type the window names is the one it means; no type is a normal window.
    const bool plain = types.empty() || types[0] == x.Atom("_NET_WM_WINDOW_TYPE_NORMAL") ||
                       types[0] == x.Atom("_NET_WM_WINDOW_TYPE_DIALOG");
    info.dock = !types.empty() && types[0] == x.Atom("_NET_WM_WINDOW_TYPE_DOCK");
    info.tool_window = !plain || Contains(states, x.Atom("_NET_WM_STATE_SKIP_TASKBAR"));
}

constexpr std::uint32_t ALL_DESKTOPS = 0xFFFFFFFF;

bool IsOnOtherDesktop(const Connection::Property* desktop, const Connection::Property* current) {
    if (desktop == nullptr) {
        return false;
    }
    const std::vector<std::uint32_t> on = desktop->Cardinals();
    if (on.empty()) {
        return true;  // set but unreadable
    }
    if (on[0] == ALL_DESKTOPS) {
        return false;
    }
    const std::vector<std::uint32_t> shown = current ? current->Cardinals() : std::vector<std::uint32_t>{};
    // Without a current desktop nobody hides the others.
    return !shown.empty() && shown[0] != on[0];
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
    const std::vector<xcb_window_t> children = Children(*x, x->root());
    // Override-redirect windows (menus, tool tips, the window manager's own pop-ups) are nobody's top level.
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    for (xcb_window_t child : children) {
        cookies.push_back(xcb_get_window_attributes(x->c(), child));
    }
    std::vector<bool> managed;
    for (xcb_get_window_attributes_cookie_t cookie : cookies) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(x->c(), cookie, nullptr));
        managed.push_back(attributes && attributes->override_redirect == 0);
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!managed[i]) {
            continue;
        }
        const xcb_window_t child = children[i];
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
    std::vector<WindowId> children;
    for (xcb_window_t child : Children(*x, parent)) {
        if (!IsThumbnailWindow(child)) {
            children.push_back(child);
        }
    }
    return children;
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
    const xcb_query_tree_cookie_t tree_cookie = xcb_query_tree(c, window);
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
    const xcb_get_property_cookie_t net_state_cookie =
        x->RequestProperty(window, x->Atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    const xcb_get_property_cookie_t type_cookie =
        x->RequestProperty(window, x->Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
    const xcb_get_property_cookie_t desktop_cookie =
        x->RequestProperty(window, x->Atom("_NET_WM_DESKTOP"), XCB_GET_PROPERTY_TYPE_ANY, 4);
    const xcb_get_property_cookie_t current_desktop_cookie =
        x->RequestProperty(x->root(), x->Atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 4);
    const xcb_get_property_cookie_t transient_cookie =
        x->RequestProperty(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 4);

    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometry_cookie, nullptr));
    Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, origin_cookie, nullptr));
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, attributes_cookie, nullptr));
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, tree_cookie, nullptr));
    const std::unique_ptr<Connection::Property> wm_class = x->TakeProperty(class_cookie);
    const std::unique_ptr<Connection::Property> net_name = x->TakeProperty(net_name_cookie);
    const std::unique_ptr<Connection::Property> name = x->TakeProperty(name_cookie);
    const std::unique_ptr<Connection::Property> pid = x->TakeProperty(pid_cookie);
    const std::unique_ptr<Connection::Property> extents = x->TakeProperty(extents_cookie);
    const std::unique_ptr<Connection::Property> state = x->TakeProperty(state_cookie);
    const std::unique_ptr<Connection::Property> net_state = x->TakeProperty(net_state_cookie);
    const std::unique_ptr<Connection::Property> type = x->TakeProperty(type_cookie);
    const std::unique_ptr<Connection::Property> desktop = x->TakeProperty(desktop_cookie);
    const std::unique_ptr<Connection::Property> current_desktop = x->TakeProperty(current_desktop_cookie);
    const std::unique_ptr<Connection::Property> transient = x->TakeProperty(transient_cookie);
    if (!geometry || !origin || !attributes || !tree) {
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
        // Framed by the window manager (kept hidden, not withdrawn), else mapped, is visible.
        const bool framed = extents != nullptr && tree->parent != x->root();
        info.visible = framed || attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    }
    ReadStates(*x, net_state.get(), type.get(), info);
    info.cloaked = IsOnOtherDesktop(desktop.get(), current_desktop.get());
    if (transient) {
        const std::vector<std::uint32_t> owner = transient->Cardinals();
        // Qt names the root for a dialog without a parent: that is no owner.
        info.owner = owner.empty() || owner[0] == x->root() ? 0 : owner[0];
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

WindowId X11WindowSystem::WindowAt(Point point) {
    Connection* x = xcb::ThreadConnection();
    if (x == nullptr) {
        return 0;
    }
    Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        x->c(),
        xcb_translate_coordinates(x->c(), x->root(), x->root(), static_cast<std::int16_t>(point.x),
                                  static_cast<std::int16_t>(point.y)),
        nullptr));
    if (!at || at->child == XCB_WINDOW_NONE) {
        return 0;
    }
    return TopLevelOf(at->child);
}

WindowId X11WindowSystem::TopLevelOf(WindowId window) {
    Connection* x = xcb::ThreadConnection();
    if (x == nullptr) {
        return 0;
    }
    // The client nearest the root on the way up: a window inside a client is not one of the top levels.
    const xcb_atom_t wm_state = x->Atom("WM_STATE");
    const xcb_atom_t wm_class = x->Atom("WM_CLASS");
    xcb_window_t current = window;
    xcb_window_t found = XCB_WINDOW_NONE;
    for (;;) {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(x->c(), xcb_query_tree(x->c(), current), nullptr));
        if (!tree) {
            return 0;
        }
        if (HasProperty(*x, current, wm_state)) {
            found = current;
        }
        if (tree->parent == XCB_WINDOW_NONE || tree->parent == tree->root) {
            if (found == XCB_WINDOW_NONE) {
                // The root's child itself: a frame holds its client below, an unmanaged window is its own.
                found = ClientBelow(*x, current, CLIENT_SEARCH_DEPTH);
                if (found == XCB_WINDOW_NONE && HasProperty(*x, current, wm_class)) {
                    found = current;
                }
            }
            return found;
        }
        current = tree->parent;
    }
}

std::unique_ptr<WindowSystem> MakeX11WindowSystem() {
    return std::make_unique<X11WindowSystem>();
}

}  // namespace platform::x11
