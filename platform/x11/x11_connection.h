#pragma once
// The calling thread's X connection and the small helpers the X11 window system builds on. Internal to
// platform/x11.

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::x11::xcb {

// EWMH requests' source indication for a pager: the window manager obeys it without second-guessing focus
// stealing, as Windows obeys a program that holds the foreground.
constexpr std::uint32_t SOURCE_PAGER = 2;

// xcb replies and errors are malloc'ed.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

class Connection {
  public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ok() const;
    xcb_connection_t* c() const { return connection_; }
    xcb_window_t root() const { return screen_->root; }
    const xcb_screen_t& screen() const { return *screen_; }

    xcb_atom_t Atom(const std::string& name);
    // Whether a window manager runs (_NET_SUPPORTING_WM_CHECK names a live window).
    bool HasWindowManager();
    bool HasExtension(xcb_extension_t* extension) const;

    // A property as raw bytes with its type and format; nothing when it is not set.
    struct Property {
        xcb_atom_t type = XCB_ATOM_NONE;
        int format = 0;
        std::vector<char> bytes;
        std::vector<std::uint32_t> Cardinals() const;
    };
    xcb_get_property_cookie_t RequestProperty(xcb_window_t window, xcb_atom_t property,
                                              xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY,
                                              std::uint32_t max_bytes = 64 * 1024);
    std::unique_ptr<Property> TakeProperty(xcb_get_property_cookie_t cookie);

    // A client message to the window manager about window (EWMH requests), flushed.
    void SendToWindowManager(xcb_window_t window, const std::string& type, std::array<std::uint32_t, 5> data);

    // Runs a checked request's cookie and tells whether the server accepted it.
    bool Accepted(xcb_void_cookie_t cookie);
    // Frees events and errors that reached this connection unasked (it never selects events).
    void DropPendingEvents();

    // The key code that yields keysym, 0 when the keyboard has none.
    xcb_keycode_t KeycodeOf(std::uint32_t keysym);
    // The unshifted keysym of a key code, 0 when it has none.
    std::uint32_t KeysymOf(xcb_keycode_t keycode);

  private:
    bool ReadKeyboardMapping();

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    std::map<std::string, xcb_atom_t> atoms_;
    std::vector<std::uint32_t> keysyms_;  // the keyboard mapping, read once
    int keysyms_per_keycode_ = 0;
};

// This thread's connection to DISPLAY, opened at the first call and again after it broke. Nothing when no
// X server can be reached.
Connection* ThreadConnection();

}  // namespace platform::x11::xcb
