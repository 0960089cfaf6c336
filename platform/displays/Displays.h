#pragma once
// The monitors of the desktop as the programs see them: RandR 1.5 monitors (name, primary flag, geometry),
// each one's work area (the monitor clipped by the window manager's _NET_WORKAREA when it sets one), one DPI
// for all monitors (Xft.dpi, else 96) and the display topology. Nothing connects to X until the first call.
// Tests install a fake backend (platform/displays/FakeDisplays.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::displays {

// Right and bottom exclusive, physical pixels of the virtual screen.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Rect&) const = default;
};

struct Monitor {
    std::string name;      // the RandR monitor name, e.g. "TEACH1" (UTF-8)
    bool primary = false;  // the server's primary monitor; the monitor at (0,0) when the server names none
    Rect bounds;
    Rect work_area;
    int dpi = 96;  // horizontal DPI
};

// Topology identifiers (the bits the hosts test).
enum Topology : std::uint32_t {
    TOPOLOGY_INTERNAL = 0x1,  // one active output
    TOPOLOGY_CLONE = 0x2,     // several outputs showing the same picture
    TOPOLOGY_EXTEND = 0x4,    // several monitors side by side
    TOPOLOGY_EXTERNAL = 0x8,
};

// A display layout as the backend can put it back exactly; opaque to callers.
struct DisplayLayout {
    std::vector<std::uint32_t> words;
    bool operator==(const DisplayLayout&) const = default;
};

class Backend {
  public:
    virtual ~Backend() = default;
    // Every monitor, in the server's order; empty when the window system cannot be reached.
    virtual std::vector<Monitor> Monitors() = 0;
    // The current topology, nothing when it cannot be told.
    virtual std::optional<std::uint32_t> CurrentTopology() = 0;
    // The current layout, nothing when it cannot be read.
    virtual std::optional<DisplayLayout> SaveLayout() = 0;
    // Extend (SetDisplayConfig with SDC_TOPOLOGY_EXTEND): every connected output at its preferred mode, left
    // to right. False when the window system refused.
    virtual bool ExtendAll() = 0;
    // Puts a saved layout back. False when the window system refused.
    virtual bool RestoreLayout(const DisplayLayout& layout) = 0;
};

// Through the installed backend (the X11 one unless a test installed another). Main thread.
std::vector<Monitor> EnumerateMonitors();
std::optional<std::uint32_t> QueryTopology();

std::optional<DisplayLayout> SaveDisplayLayout();
bool ExtendDisplays();
bool RestoreDisplayLayout(const DisplayLayout& layout);

// Installs a backend for the rest of the process (tests); nullptr goes back to the X11 one.
void SetBackend(std::unique_ptr<Backend> backend);

// The X11 backend on display_name (DISPLAY when empty). It connects per call and keeps no connection.
std::unique_ptr<Backend> MakeX11Backend(const std::string& display_name = {});

// The monitor rules of the X11 backend, apart from the server: when no monitor is primary, the one whose
// top-left corner is (0,0) becomes primary; a work area is the monitor clipped by work_area when that is
// given and overlaps it, else the whole monitor.
void ApplyPrimaryRule(std::vector<Monitor>& monitors);
Rect ClipWorkArea(const Rect& monitor, const std::optional<Rect>& work_area);
// Xft.dpi from a RESOURCE_MANAGER text, else 96.
int DpiFromResources(const std::string& resources);
// The topology of the active CRTC rectangles and the monitors over them.
std::uint32_t TopologyOf(const std::vector<Rect>& active_crtcs, const std::vector<Rect>& monitors);

}  // namespace platform::displays
