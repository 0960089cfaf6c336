// Live thumbnails over Composite, Render and Damage. Each thumbnail draws into a child window of the
// destination (over the destination's own painting, with an empty input shape so clicks reach the
// destination), smoothly scaled from the source's contents. Sources are redirected (automatic) while no
// compositing manager does so, so covered windows and windows beyond the screen keep their contents. A thread
// of its own waits on the connection for damage and redraws changed thumbnails, at most every 50 ms.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/render.h>
#include <xcb/xfixes.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/log/Log.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_window_system.h"

namespace platform::x11 {

namespace {

using xcb::Connection;
using xcb::Reply;
using Clock = std::chrono::steady_clock;

constexpr auto REDRAW_INTERVAL = std::chrono::milliseconds(50);
constexpr std::uint32_t SHAPE_KIND_INPUT = 2;  // ShapeInput of the SHAPE extension

xcb_render_fixed_t Fixed(double value) {
    return static_cast<xcb_render_fixed_t>(value * 65536.0);
}

struct Thumbnail {
    xcb_window_t destination = XCB_WINDOW_NONE;
    xcb_window_t source = XCB_WINDOW_NONE;
    xcb_window_t top = XCB_WINDOW_NONE;  // the root's child that holds the source (what is redirected)
    xcb_window_t overlay = XCB_WINDOW_NONE;
    xcb_render_picture_t overlay_picture = XCB_NONE;
    xcb_damage_damage_t damage = XCB_NONE;
    std::optional<ThumbnailProperties> properties;
    bool mapped = false;
    bool dirty = true;
};

class ThumbnailService {
  public:
    static ThumbnailService& Get() {
        static ThumbnailService service;
        return service;
    }

    ThumbnailService(const ThumbnailService&) = delete;
    ThumbnailService& operator=(const ThumbnailService&) = delete;

    ~ThumbnailService() {
        if (thread_.joinable()) {
            stop_ = true;
            Wake();
            thread_.join();
        }
        if (wake_fd_ >= 0) {
            ::close(wake_fd_);
        }
    }

    ThumbnailId Register(WindowId destination, WindowId source) {
        std::lock_guard guard(lock_);
        if (!Ready()) {
            return 0;
        }
        xcb_connection_t* c = x_->c();
        Reply<xcb_get_window_attributes_reply_t> destination_attributes(xcb_get_window_attributes_reply(
            c, xcb_get_window_attributes(c, destination), nullptr));
        Reply<xcb_get_geometry_reply_t> source_geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, source), nullptr));
        const xcb_window_t top = RootChildOf(source);
        if (!destination_attributes || !source_geometry || top == XCB_WINDOW_NONE) {
            return 0;
        }
        Thumbnail t;
        t.destination = destination;
        t.source = source;
        t.top = top;
        if (redirects_[top]++ == 0 && !CompositingManagerRuns()) {
            xcb_composite_redirect_window(c, top, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        }
        t.damage = xcb_generate_id(c);
        xcb_damage_create(c, t.damage, source, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        t.overlay = xcb_generate_id(c);
        const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, t.overlay, destination, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK, values);
        const xcb_xfixes_region_t nothing = xcb_generate_id(c);
        xcb_xfixes_create_region(c, nothing, 0, nullptr);
        xcb_xfixes_set_window_shape_region(c, t.overlay, SHAPE_KIND_INPUT, 0, 0, nothing);
        xcb_xfixes_destroy_region(c, nothing);
        t.overlay_picture = xcb_generate_id(c);
        xcb_render_create_picture(c, t.overlay_picture, t.overlay, FormatOf(destination_attributes->visual), 0,
                                  nullptr);
        xcb_flush(c);
        const ThumbnailId id = next_id_++;
        thumbnails_[id] = t;
        overlays_.insert(t.overlay);
        return id;
    }

    std::optional<Size> SourceSize(ThumbnailId id) {
        std::lock_guard guard(lock_);
        const auto it = thumbnails_.find(id);
        if (it == thumbnails_.end()) {
            return std::nullopt;
        }
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(x_->c(), xcb_get_geometry(x_->c(), it->second.source), nullptr));
        if (!geometry) {
            return std::nullopt;
        }
        return Size{geometry->width, geometry->height};
    }

    bool Update(ThumbnailId id, const ThumbnailProperties& properties) {
        std::lock_guard guard(lock_);
        const auto it = thumbnails_.find(id);
        if (it == thumbnails_.end()) {
            return false;
        }
        it->second.properties = properties;
        Draw(it->second);
        return true;
    }

    void Unregister(ThumbnailId id) {
        std::lock_guard guard(lock_);
        const auto it = thumbnails_.find(id);
        if (it == thumbnails_.end()) {
            return;
        }
        const Thumbnail& t = it->second;
        xcb_connection_t* c = x_->c();
        // The source or the destination may be gone with them: errors come back as events, and are dropped.
        xcb_render_free_picture(c, t.overlay_picture);
        xcb_destroy_window(c, t.overlay);
        xcb_damage_destroy(c, t.damage);
        if (--redirects_[t.top] == 0) {
            redirects_.erase(t.top);
            xcb_composite_unredirect_window(c, t.top, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        }
        xcb_flush(c);
        overlays_.erase(t.overlay);
        thumbnails_.erase(it);
    }

    bool IsOverlay(WindowId window) {
        std::lock_guard guard(lock_);
        return overlays_.count(window) != 0;
    }

  private:
    ThumbnailService() = default;

    // The connection, the extensions and the thread, made at the first thumbnail. Called under lock_.
    bool Ready() {
        if (x_) {
            return x_->ok();
        }
        x_ = std::make_unique<Connection>();
        if (!x_->ok() || !x_->HasExtension(&xcb_composite_id) || !x_->HasExtension(&xcb_render_id) ||
            !x_->HasExtension(&xcb_damage_id) || !x_->HasExtension(&xcb_xfixes_id)) {
            log::Warning("x11: thumbnails need Composite, Render, Damage and XFixes");
            return false;
        }
        xcb_connection_t* c = x_->c();
        // Each extension's version must be asked for before its requests are made.
        Reply<xcb_composite_query_version_reply_t> composite(
            xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
        Reply<xcb_render_query_version_reply_t> render(
            xcb_render_query_version_reply(c, xcb_render_query_version(c, 0, 11), nullptr));
        Reply<xcb_damage_query_version_reply_t> damage(
            xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
        Reply<xcb_xfixes_query_version_reply_t> fixes(
            xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
        formats_.reset(xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr));
        if (!composite || !render || !damage || !fixes || !formats_) {
            log::Warning("x11: thumbnails need Composite, Render, Damage and XFixes");
            return false;
        }
        damage_event_ = xcb_get_extension_data(c, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
        wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake_fd_ < 0) {
            return false;
        }
        thread_ = std::thread([this] { Run(); });
        return true;
    }

    void Wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof(one));
    }

    bool CompositingManagerRuns() {
        const xcb_atom_t selection = x_->Atom("_NET_WM_CM_S0");
        Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(x_->c(), xcb_get_selection_owner(x_->c(), selection), nullptr));
        return owner && owner->owner != XCB_WINDOW_NONE;
    }

    xcb_window_t RootChildOf(xcb_window_t window) {
        xcb_window_t current = window;
        for (;;) {
            Reply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(x_->c(), xcb_query_tree(x_->c(), current), nullptr));
            if (!tree) {
                return XCB_WINDOW_NONE;
            }
            if (tree->parent == XCB_WINDOW_NONE || tree->parent == tree->root) {
                return current;
            }
            current = tree->parent;
        }
    }

    xcb_render_pictformat_t FormatOf(xcb_visualid_t visual) const {
        for (xcb_render_pictscreen_iterator_t s = xcb_render_query_pict_formats_screens_iterator(formats_.get());
             s.rem > 0; xcb_render_pictscreen_next(&s)) {
            for (xcb_render_pictdepth_iterator_t d = xcb_render_pictscreen_depths_iterator(s.data); d.rem > 0;
                 xcb_render_pictdepth_next(&d)) {
                for (xcb_render_pictvisual_iterator_t v = xcb_render_pictdepth_visuals_iterator(d.data);
                     v.rem > 0; xcb_render_pictvisual_next(&v)) {
                    if (v.data->visual == visual) {
                        return v.data->format;
                    }
                }
            }
        }
        return XCB_NONE;
    }

    void SetMapped(Thumbnail& t, bool mapped) {
        if (t.mapped == mapped) {
            return;
        }
        t.mapped = mapped;
        if (mapped) {
            xcb_map_window(x_->c(), t.overlay);
        } else {
            xcb_unmap_window(x_->c(), t.overlay);
        }
    }

    // Draws the thumbnail as its properties say. Called under lock_.
    void Draw(Thumbnail& t) {
        t.dirty = false;
        xcb_connection_t* c = x_->c();
        xcb_damage_subtract(c, t.damage, XCB_NONE, XCB_NONE);
        const xcb_get_geometry_cookie_t geometry_cookie = xcb_get_geometry(c, t.source);
        const xcb_get_window_attributes_cookie_t attributes_cookie = xcb_get_window_attributes(c, t.source);
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometry_cookie, nullptr));
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, attributes_cookie, nullptr));
        const ThumbnailProperties* p = t.properties ? &*t.properties : nullptr;
        // A minimised or gone source has no contents: the thumbnail shows nothing.
        if (p == nullptr || !p->visible || p->destination.width() <= 0 || p->destination.height() <= 0 ||
            !geometry || !attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            SetMapped(t, false);
            xcb_flush(c);
            return;
        }
        const Rect& d = p->destination;
        const Rect s = p->source.value_or(Rect{0, 0, geometry->width, geometry->height});
        if (s.width() <= 0 || s.height() <= 0) {
            SetMapped(t, false);
            xcb_flush(c);
            return;
        }
        const std::uint32_t place[] = {static_cast<std::uint32_t>(d.left), static_cast<std::uint32_t>(d.top),
                                       static_cast<std::uint32_t>(d.width()),
                                       static_cast<std::uint32_t>(d.height()), XCB_STACK_MODE_ABOVE};
        xcb_configure_window(c, t.overlay,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE,
                             place);
        SetMapped(t, true);
        const xcb_render_picture_t source = xcb_generate_id(c);
        const std::uint32_t include_inferiors = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
        xcb_render_create_picture(c, source, t.source, FormatOf(attributes->visual), XCB_RENDER_CP_SUBWINDOW_MODE,
                                  &include_inferiors);
        // Destination pixel -> source pixel.
        const xcb_render_transform_t transform{
            Fixed(static_cast<double>(s.width()) / d.width()),  0, Fixed(s.left),
            0, Fixed(static_cast<double>(s.height()) / d.height()), Fixed(s.top),
            0, 0, Fixed(1)};
        xcb_render_set_picture_transform(c, source, transform);
        static constexpr char FILTER[] = "bilinear";
        xcb_render_set_picture_filter(c, source, sizeof(FILTER) - 1, FILTER, 0, nullptr);
        xcb_render_composite(c, XCB_RENDER_PICT_OP_SRC, source, XCB_NONE, t.overlay_picture, 0, 0, 0, 0, 0, 0,
                             static_cast<std::uint16_t>(d.width()), static_cast<std::uint16_t>(d.height()));
        xcb_render_free_picture(c, source);
        xcb_flush(c);
    }

    void Take(xcb_generic_event_t* event) {
        const std::uint8_t type = event->response_type & 0x7F;
        std::lock_guard guard(lock_);
        for (auto& [id, t] : thumbnails_) {
            if (type == damage_event_ &&
                reinterpret_cast<xcb_damage_notify_event_t*>(event)->damage == t.damage) {
                t.dirty = true;
            } else if (type == XCB_EXPOSE && reinterpret_cast<xcb_expose_event_t*>(event)->window == t.overlay) {
                t.dirty = true;
            }
        }
    }

    // Waits for damage and exposures and redraws what they touched, no sooner than REDRAW_INTERVAL after the
    // last redraw.
    void Run() {
        Clock::time_point last_draw = Clock::now() - REDRAW_INTERVAL;
        pollfd fds[2] = {{xcb_get_file_descriptor(x_->c()), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        while (!stop_) {
            // Events already read off the socket wait in xcb's queue: take them before sleeping.
            TakeQueuedEvents();
            if (xcb_connection_has_error(x_->c())) {
                log::Warning("x11: the thumbnails' connection broke");
                return;
            }
            int timeout_ms = -1;
            if (AnyDirty()) {
                const auto wait = REDRAW_INTERVAL - (Clock::now() - last_draw);
                timeout_ms = static_cast<int>(std::max<std::int64_t>(
                    0, std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()));
            }
            if (timeout_ms != 0 && ::poll(fds, 2, timeout_ms) > 0 && (fds[1].revents & POLLIN) != 0) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = ::read(wake_fd_, &count, sizeof(count));
            }
            TakeQueuedEvents();
            if (Clock::now() - last_draw >= REDRAW_INTERVAL && AnyDirty()) {
                std::lock_guard guard(lock_);
                for (auto& [id, t] : thumbnails_) {
                    if (t.dirty) {
                        Draw(t);
                    }
                }
                last_draw = Clock::now();
            }
        }
    }

    void TakeQueuedEvents() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_->c())) {
            Take(event);
            std::free(event);
        }
    }

    bool AnyDirty() {
        std::lock_guard guard(lock_);
        for (const auto& [id, t] : thumbnails_) {
            if (t.dirty) {
                return true;
            }
        }
        return false;
    }

    std::mutex lock_;
    std::unique_ptr<Connection> x_;
    Reply<xcb_render_query_pict_formats_reply_t> formats_;
    std::uint8_t damage_event_ = 0;
    int wake_fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::map<ThumbnailId, Thumbnail> thumbnails_;
    std::map<xcb_window_t, int> redirects_;
    std::set<xcb_window_t> overlays_;
    ThumbnailId next_id_ = 1;
};

}  // namespace

ThumbnailId X11WindowSystem::RegisterThumbnail(WindowId destination, WindowId source) {
    return ThumbnailService::Get().Register(destination, source);
}

std::optional<Size> X11WindowSystem::ThumbnailSourceSize(ThumbnailId thumbnail) {
    return ThumbnailService::Get().SourceSize(thumbnail);
}

bool X11WindowSystem::UpdateThumbnail(ThumbnailId thumbnail, const ThumbnailProperties& properties) {
    return ThumbnailService::Get().Update(thumbnail, properties);
}

void X11WindowSystem::UnregisterThumbnail(ThumbnailId thumbnail) {
    ThumbnailService::Get().Unregister(thumbnail);
}

bool IsThumbnailWindow(WindowId window) {
    return ThumbnailService::Get().IsOverlay(window);
}

}  // namespace platform::x11
