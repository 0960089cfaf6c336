// Placement, stacking, restoring, showing, hiding and closing other programs' windows by EWMH requests to
// the window manager (as a pager, source indication 2), or directly when no window manager runs.
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_window_system.h"

namespace platform::x11 {

namespace {

using xcb::Connection;

constexpr std::uint32_t STATE_REMOVE = 0;
constexpr std::uint32_t STATE_ADD = 1;
constexpr std::uint32_t RESTACK_ABOVE = 0;
constexpr std::uint32_t RESTACK_BELOW = 1;
constexpr std::uint32_t NORTH_WEST_GRAVITY = 1;
constexpr std::uint32_t MOVE_RESIZE_ALL = (1u << 8) | (1u << 9) | (1u << 10) | (1u << 11);
// A window manager answers within a frame or two; past this the request counts as not honoured.
constexpr auto SETTLE_TIME = std::chrono::milliseconds(1000);
constexpr auto SETTLE_STEP = std::chrono::milliseconds(5);

void ChangeState(Connection& x, xcb_window_t window, std::uint32_t action, const char* first,
                 const char* second = nullptr) {
    x.SendToWindowManager(window, "_NET_WM_STATE",
                          {action, x.Atom(first), second ? x.Atom(second) : xcb_atom_t{XCB_ATOM_NONE},
                           xcb::SOURCE_PAGER, 0});
}

// The client size that gives the frame rectangle with the window's current frame extents.
Rect ClientRectFor(const WindowInfo& info, const Rect& frame) {
    const int left = info.geometry.left - info.frame.left;
    const int top = info.geometry.top - info.frame.top;
    const int right = info.frame.right - info.geometry.right;
    const int bottom = info.frame.bottom - info.geometry.bottom;
    return Rect{frame.left + left, frame.top + top, std::max(frame.left + left + 1, frame.right - right),
                std::max(frame.top + top + 1, frame.bottom - bottom)};
}

void MoveAndSize(Connection& x, bool managed, const WindowInfo& info, const Rect& frame) {
    const Rect client = ClientRectFor(info, frame);
    if (managed) {
        // North-west gravity: x and y name the frame's outer corner.
        x.SendToWindowManager(info.id, "_NET_MOVERESIZE_WINDOW",
                              {NORTH_WEST_GRAVITY | MOVE_RESIZE_ALL | (xcb::SOURCE_PAGER << 12),
                               static_cast<std::uint32_t>(frame.left), static_cast<std::uint32_t>(frame.top),
                               static_cast<std::uint32_t>(client.width()),
                               static_cast<std::uint32_t>(client.height())});
        return;
    }
    const std::uint32_t values[] = {static_cast<std::uint32_t>(frame.left), static_cast<std::uint32_t>(frame.top),
                                    static_cast<std::uint32_t>(client.width()),
                                    static_cast<std::uint32_t>(client.height())};
    xcb_configure_window(x.c(), info.id,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(x.c());
}

void Restack(Connection& x, bool managed, xcb_window_t window, Stacking stacking) {
    if (stacking == Stacking::Unchanged) {
        return;
    }
    if (managed) {
        if (stacking == Stacking::Topmost) {
            ChangeState(x, window, STATE_ADD, "_NET_WM_STATE_ABOVE");
        } else if (stacking == Stacking::Bottom) {
            ChangeState(x, window, STATE_REMOVE, "_NET_WM_STATE_ABOVE");
        }
        x.SendToWindowManager(window, "_NET_RESTACK_WINDOW",
                              {xcb::SOURCE_PAGER, XCB_WINDOW_NONE,
                               stacking == Stacking::Bottom ? RESTACK_BELOW : RESTACK_ABOVE, 0, 0});
        return;
    }
    const std::uint32_t mode = stacking == Stacking::Bottom ? XCB_STACK_MODE_BELOW : XCB_STACK_MODE_ABOVE;
    xcb_configure_window(x.c(), window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    xcb_flush(x.c());
}

// Whether the window stands where the placement put it, as far as the window list tells.
bool Settled(WindowSystem& system, WindowId window, const Placement& placement) {
    const std::optional<WindowInfo> info = system.Describe(window);
    if (!info) {
        return false;
    }
    if (placement.frame && info->frame != *placement.frame) {
        return false;
    }
    if (placement.stacking == Stacking::Unchanged) {
        return true;
    }
    if (info->topmost != (placement.stacking == Stacking::Topmost)) {
        return false;
    }
    std::vector<WindowId> order = system.TopLevelWindows();
    // Stacking is within the window's layer: the others of the same topmost state.
    std::erase_if(order, [&](WindowId other) {
        if (other == window) {
            return false;
        }
        const std::optional<WindowInfo> o = system.Describe(other);
        // Docks (task bars, panels) have a layer of their own above the normal windows.
        return !o || !o->visible || o->minimized || o->topmost != info->topmost || o->dock != info->dock;
    });
    if (order.empty()) {
        return false;
    }

    return placement.stacking == Stacking::Bottom ? order.back() == window : order.front() == window;
}

}  // namespace

bool X11WindowSystem::Place(WindowId window, const Placement& placement) {
    Connection* x = xcb::ThreadConnection();
    if (x == nullptr) {
        return false;
    }
    const std::optional<WindowInfo> info = Describe(window);
    if (!info) {
        return false;
    }
    const bool managed = x->HasWindowManager();
    if (placement.frame) {
        MoveAndSize(*x, managed, *info, *placement.frame);
    }
    Restack(*x, managed, window, placement.stacking);
    if (placement.activate && placement.stacking != Stacking::Unchanged &&
        placement.stacking != Stacking::Bottom) {
        Activate(window);
    }
    if (!placement.wait) {
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + SETTLE_TIME;
    while (!Settled(*this, window, placement)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(SETTLE_STEP);
    }
    return true;
}

void X11WindowSystem::Restore(WindowId window) {
    Connection* x = xcb::ThreadConnection();
    const std::optional<WindowInfo> info = Describe(window);
    if (x == nullptr || !info) {
        return;
    }
    if (info->maximized) {
        ChangeState(*x, window, STATE_REMOVE, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    }
    // ICCCM: mapping an iconic or withdrawn window brings it back to the normal state.
    if (info->minimized || !info->visible) {
        xcb_map_window(x->c(), window);
        xcb_flush(x->c());
    }
}

void X11WindowSystem::SetShown(WindowId window, bool shown) {
    Connection* x = xcb::ThreadConnection();
    if (x == nullptr) {
        return;
    }
    if (shown) {
        xcb_map_window(x->c(), window);
    } else {
        xcb_unmap_window(x->c(), window);
        // ICCCM withdrawal: a synthetic UnmapNotify tells the window manager even of an unmapped iconic window.
        xcb_unmap_notify_event_t notify{};
        notify.response_type = XCB_UNMAP_NOTIFY;
        notify.event = x->root();
        notify.window = window;
        xcb_send_event(x->c(), 0, x->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&notify));
    }
    xcb_flush(x->c());
}

void X11WindowSystem::RequestClose(WindowId window) {
    Connection* x = xcb::ThreadConnection();
    if (x == nullptr) {
        return;
    }
    const std::unique_ptr<Connection::Property> protocols =
        x->TakeProperty(x->RequestProperty(window, x->Atom("WM_PROTOCOLS"), XCB_ATOM_ATOM));
    const std::vector<std::uint32_t> names = protocols ? protocols->Cardinals() : std::vector<std::uint32_t>{};
    const xcb_atom_t delete_window = x->Atom("WM_DELETE_WINDOW");
    // A window that takes WM_DELETE_WINDOW gets it itself: that reaches it even while the window manager is
    // still taking it (back) under its management, when a _NET_CLOSE_WINDOW would be dropped.
    if (std::find(names.begin(), names.end(), delete_window) != names.end()) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = x->Atom("WM_PROTOCOLS");
        message.data.data32[0] = delete_window;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(x->c(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(x->c());
    } else if (x->HasWindowManager()) {
        x->SendToWindowManager(window, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, xcb::SOURCE_PAGER, 0, 0, 0});
    }
}

}  // namespace platform::x11
