#pragma once
// The X11 window system: its look-ups, captures and input live in x11_windows.cpp, x11_capture.cpp,
// x11_input.cpp and x11_placement.cpp. Internal to platform/x11.

#include "platform/x11/Windows.h"

namespace platform::x11 {

class X11WindowSystem : public WindowSystem {
  public:
    std::vector<WindowId> TopLevelWindows() override;
    std::vector<WindowId> ChildWindows(WindowId parent) override;
    std::optional<WindowInfo> Describe(WindowId window) override;
    Image Capture(WindowId window) override;
    Image Icon(WindowId window) override;
    WindowId ActiveWindow() override;
    void Activate(WindowId window) override;
    bool KeyEvent(std::uint8_t virtual_key, bool down) override;
    bool WheelEvent(WindowId window, int delta, Point point) override;
    WindowId WindowAt(Point point) override;
    WindowId TopLevelOf(WindowId window) override;
    bool Place(WindowId window, const Placement& placement) override;
    void Restore(WindowId window) override;
    void SetShown(WindowId window, bool shown) override;
    void RequestClose(WindowId window) override;
};

}  // namespace platform::x11
