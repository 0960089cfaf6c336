#include "platform/x11/Windows.h"

#include <mutex>
#include <utility>

namespace platform::x11 {

namespace {

std::mutex& InstallLock() {
    static std::mutex lock;
    return lock;
}

std::unique_ptr<WindowSystem>& Installed() {
    static std::unique_ptr<WindowSystem> window_system;
    return window_system;
}

// The watchdog thread and the main thread may make the first call at the same time.
WindowSystem& System() {
    std::lock_guard guard(InstallLock());
    std::unique_ptr<WindowSystem>& installed = Installed();
    if (!installed) {
        installed = MakeX11WindowSystem();
    }
    return *installed;
}

bool Matches(const WindowInfo& info, const std::string& class_name, const std::optional<std::string>& title) {
    return (class_name.empty() || info.class_name == class_name) && (!title || info.title == *title);
}

WindowId FirstMatch(const std::vector<WindowId>& windows, const std::string& class_name,
                    const std::optional<std::string>& title) {
    for (WindowId window : windows) {
        const std::optional<WindowInfo> info = System().Describe(window);
        if (info && Matches(*info, class_name, title)) {
            return window;
        }
    }
    return 0;
}

}  // namespace

void SetWindowSystem(std::unique_ptr<WindowSystem> window_system) {
    std::lock_guard guard(InstallLock());
    Installed() = std::move(window_system);
}

std::vector<WindowId> TopLevelWindows() {
    return System().TopLevelWindows();
}

std::vector<WindowId> ChildWindows(WindowId parent) {
    return System().ChildWindows(parent);
}

std::optional<WindowInfo> Describe(WindowId window) {
    if (window == 0) {
        return std::nullopt;
    }
    return System().Describe(window);
}

bool IsWindow(WindowId window) {
    return Describe(window).has_value();
}

bool IsWindowVisible(WindowId window) {
    const std::optional<WindowInfo> info = Describe(window);
    return info && info->visible;
}

Image CaptureWindow(WindowId window) {
    return window == 0 ? Image{} : System().Capture(window);
}

Image WindowIcon(WindowId window) {
    return window == 0 ? Image{} : System().Icon(window);
}

WindowId ActiveWindow() {
    return System().ActiveWindow();
}

void ActivateWindow(WindowId window) {
    if (window != 0) {
        System().Activate(window);
    }
}

bool SendKeyEvent(std::uint8_t virtual_key, bool down) {
    return System().KeyEvent(virtual_key, down);
}

bool SendWheel(WindowId window, int delta, Point point) {
    return window != 0 && System().WheelEvent(window, delta, point);
}

WindowId WindowAt(Point point) {
    return System().WindowAt(point);
}

WindowId TopLevelOf(WindowId window) {
    return window == 0 ? 0 : System().TopLevelOf(window);
}

bool PlaceWindow(WindowId window, const Placement& placement) {
    return window != 0 && System().Place(window, placement);
}

void RestoreWindow(WindowId window) {
    if (window != 0) {
        System().Restore(window);
    }
}

void ShowWindow(WindowId window) {
    if (window != 0) {
        System().SetShown(window, true);
    }
}

void HideWindow(WindowId window) {
    if (window != 0) {
        System().SetShown(window, false);
    }
}

void CloseWindow(WindowId window) {
    if (window != 0) {
        System().RequestClose(window);
    }
}

ThumbnailId RegisterThumbnail(WindowId destination, WindowId source) {
    return destination == 0 || source == 0 ? 0 : System().RegisterThumbnail(destination, source);
}

std::optional<Size> ThumbnailSourceSize(ThumbnailId thumbnail) {
    return thumbnail == 0 ? std::nullopt : System().ThumbnailSourceSize(thumbnail);
}

bool UpdateThumbnail(ThumbnailId thumbnail, const ThumbnailProperties& properties) {
    return thumbnail != 0 && System().UpdateThumbnail(thumbnail, properties);
}

void UnregisterThumbnail(ThumbnailId thumbnail) {
    if (thumbnail != 0) {
        System().UnregisterThumbnail(thumbnail);
    }
}

bool ClickAt(Point point) {
    return System().ClickAt(point);
}

std::optional<Point> PointerPosition() {
    return System().PointerPosition();
}

bool PostKey(WindowId window, std::uint8_t virtual_key, bool down) {
    return window != 0 && System().PostKey(window, virtual_key, down);
}

Image CaptureScreenArea(const Rect& area) {
    return area.width() <= 0 || area.height() <= 0 ? Image{} : System().CaptureScreenArea(area);
}

WindowId FindWindow(const std::string& class_name, const std::string& title) {
    return FirstMatch(System().TopLevelWindows(), class_name,
                      title.empty() ? std::nullopt : std::optional<std::string>(title));
}

WindowId FindChildWindow(WindowId parent, const std::string& class_name,
                         const std::optional<std::string>& title) {
    const std::vector<WindowId> candidates =
        parent == 0 ? System().TopLevelWindows() : System().ChildWindows(parent);
    return FirstMatch(candidates, class_name, title);
}

bool IsVisibleWindowOf(const std::string& class_name, const std::string& title) {
    return IsWindowVisible(FindWindow(class_name, title));
}

}  // namespace platform::x11
