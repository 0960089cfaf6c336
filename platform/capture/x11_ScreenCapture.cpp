// X11 backend of the screen source: xcb with MIT-SHM for the pixels, DAMAGE for change tracking and XFIXES
// for the regions DAMAGE reports and for the pointer image. xcb returns protocol errors per request, so a
// failed request never reaches a process-wide error handler.
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/capture/ScreenCapture.h"
#include "platform/log/Log.h"

namespace platform::capture {

namespace {

template <typename T>
struct FreeDeleter {
    void operator()(T* pointer) const { std::free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

bool Overlaps(const xcb_rectangle_t& rect, const Area& area) {
    const int left = std::max<int>(rect.x, area.x);
    const int top = std::max<int>(rect.y, area.y);
    const int right = std::min<int>(rect.x + rect.width, area.x + area.width);
    const int bottom = std::min<int>(rect.y + rect.height, area.y + area.height);
    return left < right && top < bottom;
}

struct Watcher {
    Area area;
    xcb_damage_damage_t damage = XCB_NONE;
    xcb_xfixes_region_t parts = XCB_NONE;
    bool picture_pending = true;  // a new watch, or a change that could not be delivered
};

}  // namespace

struct ScreenSource::Impl {
    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
    std::vector<Watcher> watchers;
    xcb_shm_seg_t segment = XCB_NONE;
    void* segment_memory = nullptr;
    std::size_t segment_bytes = 0;

    ~Impl() {
        if (connection == nullptr) {
            return;
        }
        if (!xcb_connection_has_error(connection)) {
            for (const Watcher& watcher : watchers) {
                xcb_damage_destroy(connection, watcher.damage);
                xcb_xfixes_destroy_region(connection, watcher.parts);
            }
        }
        ReleaseSegment();
        xcb_disconnect(connection);
    }

    void ReleaseSegment() {
        if (segment != XCB_NONE && !xcb_connection_has_error(connection)) {
            xcb_shm_detach(connection, segment);
            xcb_flush(connection);
        }
        if (segment_memory != nullptr) {
            shmdt(segment_memory);
        }
        segment = XCB_NONE;
        segment_memory = nullptr;
        segment_bytes = 0;
    }

    // Keeps one segment at least as large as the biggest area grabbed so far.
    bool EnsureSegment(std::size_t bytes) {
        if (segment_bytes >= bytes) {
            return true;
        }
        ReleaseSegment();
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0) {
            log::Warning("screen capture: shared memory segment cannot be created");
            return false;
        }
        void* memory = shmat(id, nullptr, 0);
        if (memory == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            log::Warning("screen capture: shared memory segment cannot be mapped");
            return false;
        }
        const xcb_shm_seg_t new_segment = xcb_generate_id(connection);
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_shm_attach_checked(connection, new_segment, static_cast<std::uint32_t>(id), 0));
        // Marked for removal at once: the segment disappears with the last of us and the server.
        shmctl(id, IPC_RMID, nullptr);
        if (error != nullptr) {
            std::free(error);
            shmdt(memory);
            log::Warning("screen capture: the X server cannot attach the shared memory segment");
            return false;
        }
        segment = new_segment;
        segment_memory = memory;
        segment_bytes = bytes;
        return true;
    }

    void DropEvents() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            std::free(event);
        }
    }

    // Moves the watch's accumulated damage into its region and tells whether any of it touches the area.
    bool TakeDamage(Watcher& watcher, bool& failed) {
        xcb_damage_subtract(connection, watcher.damage, XCB_NONE, watcher.parts);
        Reply<xcb_xfixes_fetch_region_reply_t> reply(xcb_xfixes_fetch_region_reply(
            connection, xcb_xfixes_fetch_region(connection, watcher.parts), nullptr));
        if (!reply) {
            failed = true;
            return false;
        }
        const xcb_rectangle_t* rects = xcb_xfixes_fetch_region_rectangles(reply.get());
        const int count = xcb_xfixes_fetch_region_rectangles_length(reply.get());
        for (int i = 0; i < count; ++i) {
            if (Overlaps(rects[i], watcher.area)) {
                return true;
            }
        }
        return false;
    }

    // Reads the watch's area into the segment when it changed; pixels and bytes then tell where it lies.
    // room is what the caller can take (Error when the area needs more).
    FrameResult Read(int watch, std::size_t room, std::uint8_t*& pixels, std::size_t& bytes) {
        if (watch < 0 || static_cast<std::size_t>(watch) >= watchers.size()) {
            return FrameResult::Error;
        }
        Watcher& watcher = watchers[static_cast<std::size_t>(watch)];
        const Area& area = watcher.area;
        if (area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0 ||
            area.x + area.width > screen->width_in_pixels ||
            area.y + area.height > screen->height_in_pixels) {
            return FrameResult::Error;
        }
        bytes = static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height) * 4;
        if (room < bytes || xcb_connection_has_error(connection)) {
            return FrameResult::Error;
        }
        DropEvents();

        bool failed = false;
        const bool damaged = TakeDamage(watcher, failed);
        if (failed) {
            return FrameResult::Error;
        }
        if (damaged) {
            watcher.picture_pending = true;
        }
        if (!watcher.picture_pending) {
            return FrameResult::NoChange;
        }
        if (!EnsureSegment(bytes)) {
            return FrameResult::Error;
        }
        Reply<xcb_shm_get_image_reply_t> image(xcb_shm_get_image_reply(
            connection,
            xcb_shm_get_image(connection, screen->root, static_cast<std::int16_t>(area.x),
                              static_cast<std::int16_t>(area.y), static_cast<std::uint16_t>(area.width),
                              static_cast<std::uint16_t>(area.height), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                              segment, 0),
            nullptr));
        if (!image || image->size < bytes) {
            return FrameResult::Error;
        }
        watcher.picture_pending = false;
        pixels = static_cast<std::uint8_t*>(segment_memory);
        return FrameResult::NewFrame;
    }
};

ScreenSource::ScreenSource(const std::string& display_name) : impl_(std::make_unique<Impl>()) {
    int screen_number = 0;
    impl_->connection = xcb_connect(display_name.empty() ? nullptr : display_name.c_str(), &screen_number);
    if (xcb_connection_has_error(impl_->connection)) {
        throw CaptureError("X display cannot be opened");
    }
    const xcb_setup_t* setup = xcb_get_setup(impl_->connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screen_number && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        throw CaptureError("X screen NOT found");
    }
    impl_->screen = screens.data;

    bool packed_32 = false;
    for (xcb_format_iterator_t formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0;
         xcb_format_next(&formats)) {
        if (formats.data->depth == impl_->screen->root_depth && formats.data->bits_per_pixel == 32) {
            packed_32 = true;
        }
    }
    if (!packed_32 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        throw CaptureError("X screen pixel format NOT supported");
    }

    xcb_connection_t* c = impl_->connection;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    Reply<xcb_shm_query_version_reply_t> shm_version(
        shm != nullptr && shm->present ? xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr)
                                       : nullptr);
    if (!shm_version) {
        throw CaptureError("MIT-SHM NOT available");
    }
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    Reply<xcb_xfixes_query_version_reply_t> fixes_version(
        fixes != nullptr && fixes->present
            ? xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr)
            : nullptr);
    if (!fixes_version || fixes_version->major_version < 2) {
        throw CaptureError("XFIXES NOT available");
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    Reply<xcb_damage_query_version_reply_t> damage_version(
        damage != nullptr && damage->present
            ? xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr)
            : nullptr);
    if (!damage_version) {
        throw CaptureError("DAMAGE NOT available");
    }
}

ScreenSource::~ScreenSource() = default;

int ScreenSource::ScreenWidth() const {
    return impl_->screen->width_in_pixels;
}

int ScreenSource::ScreenHeight() const {
    return impl_->screen->height_in_pixels;
}

int ScreenSource::Watch(const Area& area) {
    xcb_connection_t* c = impl_->connection;
    Watcher watcher;
    watcher.area = area;
    watcher.damage = xcb_generate_id(c);
    watcher.parts = xcb_generate_id(c);
    xcb_xfixes_create_region(c, watcher.parts, 0, nullptr);
    xcb_generic_error_t* error = xcb_request_check(
        c,
        xcb_damage_create_checked(c, watcher.damage, impl_->screen->root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY));
    if (error != nullptr) {
        std::free(error);
        throw CaptureError("DAMAGE object cannot be created");
    }
    impl_->watchers.push_back(watcher);
    return static_cast<int>(impl_->watchers.size()) - 1;
}

FrameResult ScreenSource::Grab(int watch, std::uint8_t* bgra, std::size_t bgra_bytes) {
    if (bgra == nullptr) {
        return FrameResult::Error;
    }
    std::uint8_t* pixels = nullptr;
    std::size_t bytes = 0;
    const FrameResult result = impl_->Read(watch, bgra_bytes, pixels, bytes);
    if (result == FrameResult::NewFrame) {
        std::memcpy(bgra, pixels, bytes);
    }
    return result;
}

FrameResult ScreenSource::GrabView(int watch, std::uint8_t*& pixels) {
    std::size_t bytes = 0;
    return impl_->Read(watch, SIZE_MAX, pixels, bytes);
}

CursorImage ScreenSource::Cursor() {
    CursorImage cursor;
    xcb_connection_t* c = impl_->connection;
    if (xcb_connection_has_error(c)) {
        return cursor;
    }
    Reply<xcb_xfixes_get_cursor_image_reply_t> reply(
        xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr));
    if (!reply) {
        return cursor;
    }
    const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(reply.get());
    const int count = xcb_xfixes_get_cursor_image_cursor_image_length(reply.get());
    cursor.x = reply->x;
    cursor.y = reply->y;
    cursor.hotspot_x = reply->xhot;
    cursor.hotspot_y = reply->yhot;
    cursor.width = reply->width;
    cursor.height = reply->height;
    cursor.serial = reply->cursor_serial;
    cursor.argb.assign(pixels, pixels + count);
    return cursor;
}

}  // namespace platform::capture
