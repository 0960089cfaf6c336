// The X11 backend: RandR 1.5 monitors, EWMH work area, Xft.dpi and the active CRTCs, over xcb.
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/displays/Displays.h"
#include "platform/log/Log.h"

namespace platform::displays {

namespace {

// xcb replies are malloc'ed.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

struct ConnectionCloser {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

class X11Session {
  public:
    explicit X11Session(const std::string& display_name) {
        int screen_number = 0;
        connection_.reset(xcb_connect(display_name.empty() ? nullptr : display_name.c_str(), &screen_number));
        if (xcb_connection_has_error(connection_.get()) != 0) {
            connection_.reset();
            return;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_.get()));
        for (int i = 0; i < screen_number && it.rem > 0; ++i) {
            xcb_screen_next(&it);
        }
        if (it.rem > 0) {
            screen_ = it.data;
        }
    }

    bool ok() const { return connection_ && screen_ != nullptr; }
    xcb_connection_t* c() const { return connection_.get(); }
    xcb_window_t root() const { return screen_->root; }
    const xcb_screen_t& screen() const { return *screen_; }

    bool HasRandr(int minor_at_least) const {
        Reply<xcb_randr_query_version_reply_t> version(
            xcb_randr_query_version_reply(c(), xcb_randr_query_version(c(), 1, 5), nullptr));
        return version && version->major_version == 1 &&
               static_cast<int>(version->minor_version) >= minor_at_least;
    }

    xcb_atom_t Atom(const char* name) const {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            c(), xcb_intern_atom(c(), 1, static_cast<uint16_t>(std::string(name).size()), name), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    std::string AtomName(xcb_atom_t atom) const {
        Reply<xcb_get_atom_name_reply_t> reply(
            xcb_get_atom_name_reply(c(), xcb_get_atom_name(c(), atom), nullptr));
        if (!reply) {
            return {};
        }
        return std::string(xcb_get_atom_name_name(reply.get()),
                           static_cast<size_t>(xcb_get_atom_name_name_length(reply.get())));
    }

    // A root window property of up to max_bytes (32-bit items are returned as read).
    Reply<xcb_get_property_reply_t> RootProperty(xcb_atom_t property, xcb_atom_t type,
                                                 uint32_t max_bytes) const {
        if (property == XCB_ATOM_NONE) {
            return nullptr;
        }
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c(), xcb_get_property(c(), 0, root(), property, type, 0, max_bytes / 4), nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE) {
            return nullptr;
        }
        return reply;
    }

  private:
    Connection connection_;
    xcb_screen_t* screen_ = nullptr;
};

std::optional<Rect> EwmhWorkArea(const X11Session& x) {
    Reply<xcb_get_property_reply_t> area = x.RootProperty(x.Atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 4096);
    if (!area || area->format != 32) {
        return std::nullopt;
    }
    const int count = xcb_get_property_value_length(area.get()) / 4;
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(area.get()));
    int desktop = 0;
    Reply<xcb_get_property_reply_t> current =
        x.RootProperty(x.Atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 4);
    if (current && current->format == 32 && xcb_get_property_value_length(current.get()) >= 4) {
        desktop = static_cast<int>(*static_cast<const uint32_t*>(xcb_get_property_value(current.get())));
    }
    if (desktop < 0 || (desktop + 1) * 4 > count) {
        desktop = 0;
    }
    if (count < 4) {
        return std::nullopt;
    }
    const uint32_t* a = values + desktop * 4;
    const int left = static_cast<int>(a[0]);
    const int top = static_cast<int>(a[1]);
    return Rect{left, top, left + static_cast<int>(a[2]), top + static_cast<int>(a[3])};
}

int ScreenDpi(const X11Session& x) {
    Reply<xcb_get_property_reply_t> resources =
        x.RootProperty(XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 1 << 20);
    if (!resources || resources->format != 8) {
        return 96;
    }
    const std::string text(static_cast<const char*>(xcb_get_property_value(resources.get())),
                           static_cast<size_t>(xcb_get_property_value_length(resources.get())));
    return DpiFromResources(text);
}

std::vector<Monitor> RandrMonitors(const X11Session& x) {
    std::vector<Monitor> monitors;
    if (x.HasRandr(5)) {
        Reply<xcb_randr_get_monitors_reply_t> reply(
            xcb_randr_get_monitors_reply(x.c(), xcb_randr_get_monitors(x.c(), x.root(), 1), nullptr));
        if (reply) {
            for (xcb_randr_monitor_info_iterator_t it = xcb_randr_get_monitors_monitors_iterator(reply.get());
                 it.rem > 0; xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t& info = *it.data;
                Monitor monitor;
                monitor.name = x.AtomName(info.name);
                monitor.primary = info.primary != 0;
                monitor.bounds = Rect{info.x, info.y, info.x + info.width, info.y + info.height};
                monitors.push_back(std::move(monitor));
            }
        }
    }
    if (monitors.empty()) {
        // An old server without monitors: the whole screen is one display.
        const xcb_screen_t& screen = x.screen();
        Monitor monitor;
        monitor.name = "SCREEN";
        monitor.primary = true;
        monitor.bounds = Rect{0, 0, screen.width_in_pixels, screen.height_in_pixels};
        monitors.push_back(std::move(monitor));
    }
    return monitors;
}

std::vector<Rect> ActiveCrtcs(const X11Session& x, bool& ok) {
    std::vector<Rect> crtcs;
    Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(
            x.c(), xcb_randr_get_screen_resources_current(x.c(), x.root()), nullptr));
    if (!resources) {
        ok = false;
        return crtcs;
    }
    const xcb_randr_crtc_t* ids = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
    for (int i = 0; i < count; ++i) {
        Reply<xcb_randr_get_crtc_info_reply_t> info(xcb_randr_get_crtc_info_reply(
            x.c(), xcb_randr_get_crtc_info(x.c(), ids[i], resources->config_timestamp), nullptr));
        if (info && info->mode != XCB_NONE && info->num_outputs > 0) {
            crtcs.push_back(Rect{info->x, info->y, info->x + info->width, info->y + info->height});
        }
    }
    ok = true;
    return crtcs;
}

class X11Backend : public Backend {
  public:
    explicit X11Backend(std::string display_name) : display_name_(std::move(display_name)) {}

    std::vector<Monitor> Monitors() override {
        X11Session x(display_name_);
        if (!x.ok()) {
            log::Warning("displays: no X display to enumerate monitors on");
            return {};
        }
        std::vector<Monitor> monitors = RandrMonitors(x);
        const std::optional<Rect> work_area = EwmhWorkArea(x);
        const int dpi = ScreenDpi(x);
        for (Monitor& monitor : monitors) {
            monitor.work_area = ClipWorkArea(monitor.bounds, work_area);
            monitor.dpi = dpi;
        }
        ApplyPrimaryRule(monitors);
        return monitors;
    }

    std::optional<std::uint32_t> CurrentTopology() override {
        X11Session x(display_name_);
        if (!x.ok() || !x.HasRandr(2)) {
            return std::nullopt;
        }
        bool ok = false;
        const std::vector<Rect> crtcs = ActiveCrtcs(x, ok);
        if (!ok) {
            return std::nullopt;
        }
        std::vector<Rect> monitor_rects;
        for (const Monitor& monitor : RandrMonitors(x)) {
            monitor_rects.push_back(monitor.bounds);
        }
        return TopologyOf(crtcs, monitor_rects);
    }

  private:
    std::string display_name_;
};

}  // namespace

std::unique_ptr<Backend> MakeX11Backend(const std::string& display_name) {
    return std::make_unique<X11Backend>(display_name);
}

}  // namespace platform::displays
