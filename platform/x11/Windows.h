#pragma once
// The windows of the desktop as the programs see them: top-level client windows (the window a program
// created, not the window manager's frame around it) with their class, title, process, geometry and frame;
// look-ups by class and title, down a chain of children and at a point; a window's contents and icon; its
// states; placement and stacking; activation, showing, hiding and close requests; key presses and wheel turns. Every thread that calls in gets its own X connection, opened at its first call.
// Tests of the logic above install a fake (platform/x11/FakeWindowSystem.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::x11 {

// An X window id; 0 is "no window".
using WindowId = std::uint32_t;

// Right and bottom exclusive, pixels of the virtual screen.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// Pixels as 0xAARRGGBB, not premultiplied, row after row without padding. Empty means "no picture".
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
};

struct WindowInfo {
    WindowId id = 0;
    std::string class_name;     // the class part of WM_CLASS (UTF-8), e.g. "FMTSkyloForm" or "SDL_app"
    std::string instance_name;  // the instance part of WM_CLASS
    std::string title;          // _NET_WM_NAME, else WM_NAME
    std::uint32_t pid = 0;      // _NET_WM_PID, 0 when the program does not tell
    Rect geometry;              // the window's own area on the screen
    Rect frame;                 // geometry grown by the window manager's frame (_NET_FRAME_EXTENTS)
    bool visible = false;       // not withdrawn by its program; a minimised window is still visible
    bool minimized = false;     // iconic
    bool maximized = false;     // maximised both ways
    bool topmost = false;       // kept above the others (_NET_WM_STATE_ABOVE)
    // No task-bar entry: a window type other than normal or dialog, or skip-taskbar.
    bool tool_window = false;
    bool dock = false;          // a panel or task bar (_NET_WM_WINDOW_TYPE_DOCK)
    // On a desktop other than the current one (a desktop that cannot be read counts as another).
    bool cloaked = false;
    WindowId owner = 0;         // WM_TRANSIENT_FOR, 0 when none
};

// Where a window goes in the stacking order when it is placed.
enum class Stacking {
    Unchanged,
    Top,      // above the other windows of its layer
    Bottom,   // below every other window, no longer topmost
    Topmost,  // kept above the others
};

// A placement request, as SetWindowPos makes it: frame rectangle, stacking and whether to activate.
struct Placement {
    std::optional<Rect> frame;  // the window's new frame rectangle; nothing keeps position and size
    Stacking stacking = Stacking::Unchanged;
    bool activate = true;       // a window raised to the top is activated too
    bool wait = true;           // false: return at once, the window manager catches up alone
    bool operator==(const Placement&) const = default;
};

// A live picture of one window (the source) drawn into one of ours (the destination), as DWM thumbnails are.
using ThumbnailId = std::uint32_t;  // 0 is "none"

struct ThumbnailProperties {
    Rect destination;           // in the destination's pixels
    std::optional<Rect> source; // the part of the source shown, in its pixels; nothing is all of it
    bool visible = true;
    bool client_only = true;    // the source is always the client area without the window manager's frame
    bool operator==(const ThumbnailProperties&) const = default;
};

// The window system underneath the free functions below. Child and top-level lists are in stacking order,
// topmost first, as the Windows look-ups walk them.
class WindowSystem {
  public:
    virtual ~WindowSystem() = default;

    virtual std::vector<WindowId> TopLevelWindows() = 0;
    virtual std::vector<WindowId> ChildWindows(WindowId parent) = 0;
    // Nothing when the window does not exist (any more).
    virtual std::optional<WindowInfo> Describe(WindowId window) = 0;

    // The window's own area as shown (geometry size); empty when it cannot be read.
    virtual Image Capture(WindowId window) = 0;
    // The largest of the window's _NET_WM_ICON pictures, else its WM_HINTS icon; empty when it has none.
    virtual Image Icon(WindowId window) = 0;

    // The window that has the input focus as the window manager reports it; 0 when none.
    virtual WindowId ActiveWindow() = 0;
    // Asks the window manager to activate the window (raise and focus); without one, raises and focuses it.
    virtual void Activate(WindowId window) = 0;
    // One key of the keyboard, by Windows virtual-key code, pressed or released for whichever window has the
    // focus. False when the key has no key code here or the event could not be made.
    virtual bool KeyEvent(std::uint8_t virtual_key, bool down) = 0;
    // Wheel turns for the window at point (screen coordinates): delta in the Windows unit, 120 per notch,
    // positive away from the user. False when the window does not exist or refused the events.
    virtual bool WheelEvent(WindowId window, int delta, Point point) = 0;

    // The top-level window whose frame is under a screen point (topmost first); 0 when none.
    virtual WindowId WindowAt(Point point) = 0;
    // The top-level window that holds window (the window itself when it is one); 0 when it does not exist.
    virtual WindowId TopLevelOf(WindowId window) = 0;
    // Moves, sizes and restacks a window. False when the window does not exist or, when waiting, the
    // window manager did not get there in time.
    virtual bool Place(WindowId window, const Placement& placement) = 0;
    // Back from minimised and maximised to its normal state, shown.
    virtual void Restore(WindowId window) = 0;
    // Shows a withdrawn window again, or withdraws a shown one.
    virtual void SetShown(WindowId window, bool shown) = 0;
    // Asks the window to close (WM_DELETE_WINDOW when it takes it, else the window manager's
    // _NET_CLOSE_WINDOW); does not wait for it.
    virtual void RequestClose(WindowId window) = 0;

    // A thumbnail of source inside destination (one of our windows), shown once updated; 0 when either
    // window does not exist. It follows the source's changes by itself until unregistered.
    virtual ThumbnailId RegisterThumbnail(WindowId destination, WindowId source) = 0;
    // The source's size in its pixels; nothing when the thumbnail or its source is gone.
    virtual std::optional<Size> ThumbnailSourceSize(ThumbnailId thumbnail) = 0;
    virtual bool UpdateThumbnail(ThumbnailId thumbnail, const ThumbnailProperties& properties) = 0;
    virtual void UnregisterThumbnail(ThumbnailId thumbnail) = 0;

    // A left click at a screen point: the pointer goes there, button 1 goes down and up, the pointer goes
    // back. False when the events could not be made.
    virtual bool ClickAt(Point point) = 0;
    // The pointer's position on the screen; nothing when it cannot be read.
    virtual std::optional<Point> PointerPosition() = 0;
    // A key event sent to the window itself (a posted key message): no focus needed. False when the key
    // has no key code here or the window does not exist.
    virtual bool PostKey(WindowId window, std::uint8_t virtual_key, bool down) = 0;
    // The screen's pixels in a rectangle of screen pixels; empty when it cannot be read.
    virtual Image CaptureScreenArea(const Rect& area) = 0;
};

// Installs a window system for the rest of the process (tests), before any other thread uses the layer;
// nullptr goes back to the X11 one.
void SetWindowSystem(std::unique_ptr<WindowSystem> window_system);
// The X11 window system on DISPLAY; each calling thread gets its own connection.
std::unique_ptr<WindowSystem> MakeX11WindowSystem();

// Through the installed window system.
std::vector<WindowId> TopLevelWindows();
std::vector<WindowId> ChildWindows(WindowId parent);
std::optional<WindowInfo> Describe(WindowId window);
bool IsWindow(WindowId window);
bool IsWindowVisible(WindowId window);
Image CaptureWindow(WindowId window);
Image WindowIcon(WindowId window);
WindowId ActiveWindow();
void ActivateWindow(WindowId window);
bool SendKeyEvent(std::uint8_t virtual_key, bool down);
bool SendWheel(WindowId window, int delta, Point point);
WindowId WindowAt(Point point);
WindowId TopLevelOf(WindowId window);
bool PlaceWindow(WindowId window, const Placement& placement);
void RestoreWindow(WindowId window);
void ShowWindow(WindowId window);
void HideWindow(WindowId window);
void CloseWindow(WindowId window);
ThumbnailId RegisterThumbnail(WindowId destination, WindowId source);
std::optional<Size> ThumbnailSourceSize(ThumbnailId thumbnail);
bool UpdateThumbnail(ThumbnailId thumbnail, const ThumbnailProperties& properties);
void UnregisterThumbnail(ThumbnailId thumbnail);
bool ClickAt(Point point);
std::optional<Point> PointerPosition();
bool PostKey(WindowId window, std::uint8_t virtual_key, bool down);
Image CaptureScreenArea(const Rect& area);

// The first top-level window, topmost first, whose class and title equal the given ones; an empty text
// matches any. 0 when there is none.
WindowId FindWindow(const std::string& class_name, const std::string& title);
// The first child of parent (a top-level window when parent is 0) of that class, and of that title when
// one is given. 0 when there is none.
WindowId FindChildWindow(WindowId parent, const std::string& class_name,
                         const std::optional<std::string>& title = std::nullopt);
// Whether a top-level window of that class and title exists and is visible (the player watchdog's test).
bool IsVisibleWindowOf(const std::string& class_name, const std::string& title);

}  // namespace platform::x11
