#pragma once
// The X11 window system: its look-ups, captures and input live in x11_windows.cpp, x11_capture.cpp,
// x11_input.cpp, x11_placement.cpp, x11_thumbnails.cpp and x11_screen_area.cpp. Internal to platform/x11.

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
    ThumbnailId RegisterThumbnail(WindowId destination, WindowId source) override;
    std::optional<Size> ThumbnailSourceSize(ThumbnailId thumbnail) override;
    bool UpdateThumbnail(ThumbnailId thumbnail, const ThumbnailProperties& properties) override;
    void UnregisterThumbnail(ThumbnailId thumbnail) override;
    bool ClickAt(Point point) override;
    std::optional<Point> PointerPosition() override;
    bool PostKey(WindowId window, std::uint8_t virtual_key, bool down) override;
    Image CaptureScreenArea(const Rect& area) override;
};

// The windows the thumbnails of this process draw into (never listed as anybody's children).
bool IsThumbnailWindow(WindowId window);

}  // namespace platform::x11
