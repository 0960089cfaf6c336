// The X11 backend of software devices: the virtual monitor is a RandR 1.5 monitor without output, placed
// right of the existing monitors; the screen grows to hold it where the server allows. X keeps a monitor
// after its client ends, so closing deletes it and gives the screen its size back.
#include <sys/uio.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/log/Log.h"
#include "platform/paths/Paths.h"
#include "platform/vdisplay/MonitorIni.h"
#include "platform/vdisplay/SoftwareDevice.h"

namespace platform::vdisplay {

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

struct ConnectionCloser {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

constexpr double kMillimetresPerPixel = 25.4 / 96.0;

class Session {
  public:
    explicit Session(const std::string& display_name) {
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
            root_ = it.data->root;
        }
    }

    bool ok() const { return connection_ && root_ != XCB_WINDOW_NONE && HasMonitors(); }
    xcb_connection_t* c() const { return connection_.get(); }
    xcb_window_t root() const { return root_; }

    xcb_atom_t Atom(const std::string& name) const {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            c(), xcb_intern_atom(c(), 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // No error, and the connection still up (a dropped connection reports no error).
    bool Check(xcb_void_cookie_t cookie) const {
        Reply<xcb_generic_error_t> error(xcb_request_check(c(), cookie));
        return !error && xcb_connection_has_error(c()) == 0;
    }

    // The screen's current size in pixels, and in millimetres at 96 DPI.
    bool ScreenSize(uint16_t& width, uint16_t& height, uint32_t& mm_width, uint32_t& mm_height) const {
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c(), xcb_get_geometry(c(), root_), nullptr));
        if (!geometry) {
            return false;
        }
        width = geometry->width;
        height = geometry->height;
        mm_width = static_cast<uint32_t>(width * kMillimetresPerPixel);
        mm_height = static_cast<uint32_t>(height * kMillimetresPerPixel);
        return true;
    }

    // RRSetMonitor sent by hand: the generated xcb_randr_set_monitor sends stray bytes now and then, which
    // makes the server drop the connection.
    bool SetMonitor(const xcb_randr_monitor_info_t& info) const {
        xcb_randr_set_monitor_request_t header{};
        header.window = root_;
        xcb_randr_monitor_info_t body = info;
        body.nOutput = 0;
        struct iovec parts[4] = {};
        parts[2].iov_base = &header;
        parts[2].iov_len = sizeof(header);
        parts[3].iov_base = &body;
        parts[3].iov_len = sizeof(body);
        const xcb_protocol_request_t request{2, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
        const xcb_void_cookie_t cookie{xcb_send_request(c(), XCB_REQUEST_CHECKED, parts + 2, &request)};
        return Check(cookie);
    }

    bool SetScreenSize(uint16_t width, uint16_t height, uint32_t mm_width, uint32_t mm_height) const {
        return Check(xcb_randr_set_screen_size_checked(c(), root_, width, height, mm_width, mm_height));
    }

  private:
    bool HasMonitors() const {
        Reply<xcb_randr_query_version_reply_t> version(
            xcb_randr_query_version_reply(c(), xcb_randr_query_version(c(), 1, 5), nullptr));
        return version && version->major_version == 1 && version->minor_version >= 5;
    }

    std::unique_ptr<xcb_connection_t, ConnectionCloser> connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

// The right edge of every monitor but the one named skip.
int RightEdgeOfMonitors(const Session& session, xcb_atom_t skip) {
    Reply<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(
        session.c(), xcb_randr_get_monitors(session.c(), session.root(), 1), nullptr));
    int right = 0;
    if (!reply) {
        return right;
    }
    for (xcb_randr_monitor_info_iterator_t it = xcb_randr_get_monitors_monitors_iterator(reply.get());
         it.rem > 0; xcb_randr_monitor_info_next(&it)) {
        if (it.data->name != skip) {
            right = std::max(right, it.data->x + static_cast<int>(it.data->width));
        }
    }
    return right;
}

struct ScreenRestore {
    bool grown = false;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t mm_width = 0;
    uint32_t mm_height = 0;
};

void RemoveMonitor(const std::string& display_name, const std::string& name, const ScreenRestore& restore) {
    Session session(display_name);
    if (!session.ok()) {
        log::Warning("virtual monitor: the window system is gone; " + name + " stays");
        return;
    }
    const xcb_atom_t atom = session.Atom(name);
    if (!session.Check(xcb_randr_delete_monitor_checked(session.c(), session.root(), atom))) {
        log::Warning("virtual monitor: " + name + " could not be removed");
    }
    if (restore.grown &&
        !session.SetScreenSize(restore.width, restore.height, restore.mm_width, restore.mm_height)) {
        log::Warning("virtual monitor: the screen size could not be restored");
    }
}

class X11Device final : public SoftwareDevice {
  public:
    X11Device(std::string display_name, std::string name, ScreenRestore restore)
        : display_name_(std::move(display_name)), name_(std::move(name)), restore_(restore) {}
    ~X11Device() override { RemoveMonitor(display_name_, name_, restore_); }

  private:
    std::string display_name_;
    std::string name_;
    ScreenRestore restore_;
};

class X11DeviceBackend final : public DeviceBackend {
  public:
    X11DeviceBackend(std::string display_name, std::filesystem::path ini_folder)
        : display_name_(std::move(display_name)), ini_folder_(std::move(ini_folder)) {}

    HResult Create(const DeviceIdentity& identity, DeviceCreated on_created,
                   std::unique_ptr<SoftwareDevice>& device) override {
        Session session(display_name_);
        if (!session.ok()) {
            log::Warning("virtual monitor: no X server with RandR 1.5 monitors");
            return kHResultNotSupported;
        }
        std::filesystem::path folder = ini_folder_;
        if (folder.empty()) {
            folder = std::filesystem::path(paths::ProgramFile()).parent_path();
        }
        const MonitorIni ini = ReadMonitorIni(folder / kMonitorIniName);
        if (ini.width <= 0 || ini.height <= 0 || ini.width > UINT16_MAX || ini.height > UINT16_MAX) {
            log::Warning("virtual monitor: no monitor of " + std::to_string(ini.width) + "x" +
                         std::to_string(ini.height) + " can be added");
            return kHResultNotSupported;
        }

        const std::string name = identity.instance_id;
        const xcb_atom_t atom = session.Atom(name);
        // A monitor left by a run that ended without closing it is replaced.
        session.Check(xcb_randr_delete_monitor_checked(session.c(), session.root(), atom));
        const int left = RightEdgeOfMonitors(session, atom);

        ScreenRestore restore;
        if (!session.ScreenSize(restore.width, restore.height, restore.mm_width, restore.mm_height)) {
            return kHResultNotSupported;
        }
        const int needed_width = left + ini.width;
        const int needed_height = std::max<int>(restore.height, ini.height);
        if (needed_width > restore.width || needed_height > restore.height) {
            if (needed_width > UINT16_MAX ||
                !session.SetScreenSize(static_cast<uint16_t>(needed_width),
                                       static_cast<uint16_t>(needed_height),
                                       static_cast<uint32_t>(needed_width * kMillimetresPerPixel),
                                       static_cast<uint32_t>(needed_height * kMillimetresPerPixel))) {
                log::Warning("virtual monitor: the server does not let the screen grow to " +
                             std::to_string(needed_width) + "x" + std::to_string(needed_height));
                return kHResultNotSupported;
            }
            restore.grown = true;
        }

        xcb_randr_monitor_info_t info{};
        info.name = atom;
        info.primary = 0;
        info.automatic = 0;
        info.nOutput = 0;
        info.x = static_cast<int16_t>(left);
        info.y = 0;
        info.width = static_cast<uint16_t>(ini.width);
        info.height = static_cast<uint16_t>(ini.height);
        info.width_in_millimeters = static_cast<uint32_t>(ini.width * kMillimetresPerPixel);
        info.height_in_millimeters = static_cast<uint32_t>(ini.height * kMillimetresPerPixel);
        if (!session.SetMonitor(info)) {
            log::Warning("virtual monitor: the server refused the monitor " + name);
            if (restore.grown) {
                session.SetScreenSize(restore.width, restore.height, restore.mm_width, restore.mm_height);
            }
            return kHResultNotSupported;
        }
        xcb_flush(session.c());
        device = std::make_unique<X11Device>(display_name_, name, restore);
        on_created(kSOk, identity.instance_id);
        return kSOk;
    }

  private:
    std::string display_name_;
    std::filesystem::path ini_folder_;
};

}  // namespace

std::unique_ptr<DeviceBackend> MakeX11DeviceBackend(const std::string& display_name,
                                                    const std::filesystem::path& ini_folder) {
    return std::make_unique<X11DeviceBackend>(display_name, ini_folder);
}

}  // namespace platform::vdisplay
