// The X11 backend: RandR 1.5 monitors, EWMH work area, Xft.dpi and the active CRTCs, over xcb.
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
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

constexpr double kMillimetresPerPixel = 25.4 / 96.0;

using ScreenResources = Reply<xcb_randr_get_screen_resources_current_reply_t>;

ScreenResources GetResources(const X11Session& x) {
    return ScreenResources(xcb_randr_get_screen_resources_current_reply(
        x.c(), xcb_randr_get_screen_resources_current(x.c(), x.root()), nullptr));
}

bool Checked(const X11Session& x, xcb_void_cookie_t cookie) {
    Reply<xcb_generic_error_t> error(xcb_request_check(x.c(), cookie));
    return !error && xcb_connection_has_error(x.c()) == 0;
}

bool SetCrtc(const X11Session& x, const ScreenResources& resources, xcb_randr_crtc_t crtc, int x_pos,
             int y_pos, xcb_randr_mode_t mode, uint16_t rotation,
             const std::vector<xcb_randr_output_t>& outputs) {
    Reply<xcb_randr_set_crtc_config_reply_t> reply(xcb_randr_set_crtc_config_reply(
        x.c(),
        xcb_randr_set_crtc_config(x.c(), crtc, XCB_CURRENT_TIME, resources->config_timestamp,
                                  static_cast<int16_t>(x_pos), static_cast<int16_t>(y_pos), mode, rotation,
                                  static_cast<uint32_t>(outputs.size()), outputs.data()),
        nullptr));
    return reply && reply->status == XCB_RANDR_SET_CONFIG_SUCCESS;
}

bool SetScreenSize(const X11Session& x, uint32_t width, uint32_t height, uint32_t mm_width,
                   uint32_t mm_height) {
    return Checked(x, xcb_randr_set_screen_size_checked(x.c(), x.root(), static_cast<uint16_t>(width),
                                                        static_cast<uint16_t>(height), mm_width, mm_height));
}

// Every CRTC off, so the screen may change size under them.
void DisableCrtcs(const X11Session& x, const ScreenResources& resources) {
    const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
    for (int i = 0; i < count; ++i) {
        SetCrtc(x, resources, crtcs[i], 0, 0, XCB_NONE, XCB_RANDR_ROTATION_ROTATE_0, {});
    }
}

// Layout words: screen width, height, mm width, mm height, CRTC count, then per CRTC: id, mode, x, y,
// rotation, output count, outputs.
std::optional<DisplayLayout> ReadLayout(const X11Session& x) {
    ScreenResources resources = GetResources(x);
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(x.c(), xcb_get_geometry(x.c(), x.root()), nullptr));
    if (!resources || !geometry) {
        return std::nullopt;
    }
    DisplayLayout layout;
    layout.words = {geometry->width, geometry->height, x.screen().width_in_millimeters,
                    x.screen().height_in_millimeters};
    const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
    layout.words.push_back(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        Reply<xcb_randr_get_crtc_info_reply_t> info(xcb_randr_get_crtc_info_reply(
            x.c(), xcb_randr_get_crtc_info(x.c(), crtcs[i], resources->config_timestamp), nullptr));
        if (!info) {
            return std::nullopt;
        }
        layout.words.insert(layout.words.end(),
                            {crtcs[i], info->mode, static_cast<uint32_t>(info->x),
                             static_cast<uint32_t>(info->y), info->rotation, info->num_outputs});
        const xcb_randr_output_t* outputs = xcb_randr_get_crtc_info_outputs(info.get());
        layout.words.insert(layout.words.end(), outputs, outputs + info->num_outputs);
    }
    return layout;
}

bool WriteLayout(const X11Session& x, const DisplayLayout& layout) {
    const std::vector<uint32_t>& w = layout.words;
    ScreenResources resources = GetResources(x);
    if (!resources || w.size() < 5) {
        return false;
    }
    DisableCrtcs(x, resources);
    bool ok = SetScreenSize(x, w[0], w[1], w[2], w[3]);
    std::size_t at = 5;
    for (uint32_t i = 0; i < w[4] && at + 6 <= w.size(); ++i) {
        const uint32_t output_count = w[at + 5];
        if (at + 6 + output_count > w.size()) {
            return false;
        }
        const std::vector<xcb_randr_output_t> outputs(w.begin() + static_cast<long>(at + 6),
                                                      w.begin() + static_cast<long>(at + 6 + output_count));
        if (w[at + 1] != XCB_NONE) {
            ok = SetCrtc(x, resources, w[at], static_cast<int>(w[at + 2]), static_cast<int>(w[at + 3]),
                         w[at + 1], static_cast<uint16_t>(w[at + 4]), outputs) &&
                 ok;
        }
        at += 6 + output_count;
    }
    return ok;
}

struct PlannedCrtc {
    xcb_randr_crtc_t crtc = XCB_NONE;
    xcb_randr_mode_t mode = XCB_NONE;
    xcb_randr_output_t output = XCB_NONE;
    int x = 0;
};

bool ExtendEveryOutput(const X11Session& x) {
    ScreenResources resources = GetResources(x);
    if (!resources) {
        return false;
    }
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int output_count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    const xcb_randr_mode_info_t* modes = xcb_randr_get_screen_resources_current_modes(resources.get());
    const int mode_count = xcb_randr_get_screen_resources_current_modes_length(resources.get());
    std::vector<PlannedCrtc> plan;
    int width = 0;
    int height = 0;
    for (int i = 0; i < output_count; ++i) {
        Reply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
            x.c(), xcb_randr_get_output_info(x.c(), outputs[i], resources->config_timestamp), nullptr));
        if (!info || info->connection != XCB_RANDR_CONNECTION_CONNECTED || info->num_modes == 0) {
            continue;
        }
        const xcb_randr_mode_t mode = xcb_randr_get_output_info_modes(info.get())[0];  // preferred ones first
        const xcb_randr_crtc_t* candidates = xcb_randr_get_output_info_crtcs(info.get());
        xcb_randr_crtc_t crtc = XCB_NONE;
        for (int c = 0; c < info->num_crtcs && crtc == XCB_NONE; ++c) {
            const bool taken = std::any_of(plan.begin(), plan.end(),
                                           [&](const PlannedCrtc& p) { return p.crtc == candidates[c]; });
            if (!taken) {
                crtc = candidates[c];
            }
        }
        const auto size = std::find_if(modes, modes + mode_count,
                                       [&](const xcb_randr_mode_info_t& m) { return m.id == mode; });
        if (crtc == XCB_NONE || size == modes + mode_count) {
            continue;
        }
        plan.push_back(PlannedCrtc{crtc, mode, outputs[i], width});
        width += size->width;
        height = std::max<int>(height, size->height);
    }
    if (plan.empty()) {
        return false;
    }
    DisableCrtcs(x, resources);
    bool ok = SetScreenSize(x, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                            static_cast<uint32_t>(width * kMillimetresPerPixel),
                            static_cast<uint32_t>(height * kMillimetresPerPixel));
    for (const PlannedCrtc& p : plan) {
        ok = SetCrtc(x, resources, p.crtc, p.x, 0, p.mode, XCB_RANDR_ROTATION_ROTATE_0, {p.output}) && ok;
    }
    return ok;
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

    std::optional<DisplayLayout> SaveLayout() override {
        X11Session x(display_name_);
        if (!x.ok() || !x.HasRandr(2)) {
            return std::nullopt;
        }
        return ReadLayout(x);
    }

    bool ExtendAll() override {
        X11Session x(display_name_);
        if (!x.ok() || !x.HasRandr(2) || !ExtendEveryOutput(x)) {
            log::Warning("displays: the outputs could not be extended");
            return false;
        }
        return true;
    }

    bool RestoreLayout(const DisplayLayout& layout) override {
        X11Session x(display_name_);
        if (!x.ok() || !x.HasRandr(2) || !WriteLayout(x, layout)) {
            log::Warning("displays: the saved layout could not be put back");
            return false;
        }
        return true;
    }

  private:
    std::string display_name_;
};

}  // namespace

std::unique_ptr<Backend> MakeX11Backend(const std::string& display_name) {
    return std::make_unique<X11Backend>(display_name);
}

}  // namespace platform::displays
