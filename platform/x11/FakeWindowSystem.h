#pragma once
// A window system held in memory for tests of the logic above the layer: windows are added with their
// class, title, geometry, states and contents, and changed between passes; activations, key events, wheel
// turns, placements, stacking changes, shows, hides, restores and close requests are recorded. Safe to use
// from several threads (a watchdog thread may look while the test changes a window).

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/x11/Windows.h"

namespace platform::x11 {

class FakeWindowSystem : public WindowSystem {
  public:
    struct KeyRecord {
        std::uint8_t virtual_key = 0;
        bool down = false;
        WindowId focus = 0;  // the active window when the key went
        bool operator==(const KeyRecord&) const = default;
    };
    struct WheelRecord {
        WindowId window = 0;
        int delta = 0;
        Point point;
        bool operator==(const WheelRecord&) const = default;
    };

    struct PlacementRecord {
        WindowId window = 0;
        Placement placement;
        bool operator==(const PlacementRecord&) const = default;
    };
    struct ShownRecord {
        WindowId window = 0;
        bool shown = false;
        bool operator==(const ShownRecord&) const = default;
    };

    struct ThumbnailRecord {
        ThumbnailId id = 0;
        WindowId destination = 0;
        WindowId source = 0;
        std::vector<ThumbnailProperties> updates;
        bool registered = true;  // false once unregistered
    };
    struct PostedKeyRecord {
        WindowId window = 0;
        std::uint8_t virtual_key = 0;
        bool down = false;
        bool operator==(const PostedKeyRecord&) const = default;
    };

    // Adds a window on top of its siblings (a top-level window when parent is 0) and returns its id; the
    // id in info is ignored. contents, when given, is what Capture returns.
    WindowId Add(WindowInfo info, WindowId parent = 0, Image contents = {}, Image icon = {});
    // Removes the window and its children.
    void Remove(WindowId window);
    void SetVisible(WindowId window, bool visible);
    void SetTitle(WindowId window, const std::string& title);
    // Wheel turns sent to this window are refused (a hung or gone target).
    void RefuseWheel(WindowId window);
    // What ThumbnailSourceSize answers for thumbnails of this source (else the source's geometry size).
    void SetThumbnailSourceSize(WindowId source, Size size);
    void SetPointer(Point point);
    // The colour of every pixel CaptureScreenArea reads (0xAARRGGBB).
    void SetScreenColour(std::uint32_t colour);
    // Changes what Describe tells of the window (states, owner, frame, ...); the id stays.
    void Update(WindowId window, const std::function<void(WindowInfo&)>& change);

    std::vector<KeyRecord> keys() const;
    std::vector<WheelRecord> wheels() const;
    std::vector<WindowId> activations() const;
    std::vector<PlacementRecord> placements() const;
    std::vector<ShownRecord> shows() const;  // shows and hides in order
    std::vector<WindowId> restores() const;
    std::vector<WindowId> close_requests() const;
    std::vector<ThumbnailRecord> thumbnails() const;
    std::vector<Point> clicks() const;
    std::vector<PostedKeyRecord> posted_keys() const;
    std::vector<Rect> screen_captures() const;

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

  private:
    struct Entry {
        WindowInfo info;
        WindowId parent = 0;
        Image contents;
        Image icon;
        bool refuses_wheel = false;
    };
    Entry* Find(WindowId window);
    std::vector<WindowId> ChildrenOf(WindowId parent) const;

    mutable std::mutex lock_;
    std::vector<Entry> entries_;  // bottom first: later siblings are above earlier ones (topmost ones above all)
    WindowId next_id_ = 0x400001;
    WindowId active_ = 0;
    std::vector<KeyRecord> keys_;
    std::vector<WheelRecord> wheels_;
    std::vector<WindowId> activations_;
    std::vector<PlacementRecord> placements_;
    std::vector<ShownRecord> shows_;
    std::vector<WindowId> restores_;
    std::vector<WindowId> close_requests_;
    std::vector<ThumbnailRecord> thumbnails_;
    std::vector<std::pair<WindowId, Size>> source_sizes_;
    Point pointer_;
    std::vector<Point> clicks_;
    std::vector<PostedKeyRecord> posted_keys_;
    std::uint32_t screen_colour_ = 0xFF000000u;
    std::vector<Rect> screen_captures_;
};

}  // namespace platform::x11
