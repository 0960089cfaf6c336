#include "platform/x11/FakeWindowSystem.h"

#include <algorithm>
#include <utility>

namespace platform::x11 {

WindowId FakeWindowSystem::Add(WindowInfo info, WindowId parent, Image contents, Image icon) {
    std::lock_guard guard(lock_);
    info.id = next_id_++;
    entries_.push_back(Entry{std::move(info), parent, std::move(contents), std::move(icon)});
    return entries_.back().info.id;
}

void FakeWindowSystem::Remove(WindowId window) {
    std::vector<WindowId> doomed;
    {
        std::lock_guard guard(lock_);
        doomed = ChildrenOf(window);
        std::erase_if(entries_, [window](const Entry& e) { return e.info.id == window; });
        if (active_ == window) {
            active_ = 0;
        }
    }
    for (WindowId child : doomed) {
        Remove(child);
    }
}

void FakeWindowSystem::SetVisible(WindowId window, bool visible) {
    std::lock_guard guard(lock_);
    if (Entry* e = Find(window)) {
        e->info.visible = visible;
    }
}

void FakeWindowSystem::SetTitle(WindowId window, const std::string& title) {
    std::lock_guard guard(lock_);
    if (Entry* e = Find(window)) {
        e->info.title = title;
    }
}

void FakeWindowSystem::RefuseWheel(WindowId window) {
    std::lock_guard guard(lock_);
    if (Entry* e = Find(window)) {
        e->refuses_wheel = true;
    }
}

void FakeWindowSystem::Update(WindowId window, const std::function<void(WindowInfo&)>& change) {
    std::lock_guard guard(lock_);
    if (Entry* e = Find(window)) {
        change(e->info);
        e->info.id = window;
    }
}

std::vector<FakeWindowSystem::PlacementRecord> FakeWindowSystem::placements() const {
    std::lock_guard guard(lock_);
    return placements_;
}

std::vector<FakeWindowSystem::ShownRecord> FakeWindowSystem::shows() const {
    std::lock_guard guard(lock_);
    return shows_;
}

std::vector<WindowId> FakeWindowSystem::restores() const {
    std::lock_guard guard(lock_);
    return restores_;
}

std::vector<WindowId> FakeWindowSystem::close_requests() const {
    std::lock_guard guard(lock_);
    return close_requests_;
}

std::vector<FakeWindowSystem::KeyRecord> FakeWindowSystem::keys() const {
    std::lock_guard guard(lock_);
    return keys_;
}

std::vector<FakeWindowSystem::WheelRecord> FakeWindowSystem::wheels() const {
    std::lock_guard guard(lock_);
    return wheels_;
}

std::vector<WindowId> FakeWindowSystem::activations() const {
    std::lock_guard guard(lock_);
    return activations_;
}

std::vector<WindowId> FakeWindowSystem::TopLevelWindows() {
    std::lock_guard guard(lock_);
    return ChildrenOf(0);
}

std::vector<WindowId> FakeWindowSystem::ChildWindows(WindowId parent) {
    std::lock_guard guard(lock_);
    return ChildrenOf(parent);
}

std::optional<WindowInfo> FakeWindowSystem::Describe(WindowId window) {
    std::lock_guard guard(lock_);
    if (const Entry* e = Find(window)) {
        return e->info;
    }
    return std::nullopt;
}

Image FakeWindowSystem::Capture(WindowId window) {
    std::lock_guard guard(lock_);
    const Entry* e = Find(window);
    return e ? e->contents : Image{};
}

Image FakeWindowSystem::Icon(WindowId window) {
    std::lock_guard guard(lock_);
    const Entry* e = Find(window);
    return e ? e->icon : Image{};
}

WindowId FakeWindowSystem::ActiveWindow() {
    std::lock_guard guard(lock_);
    return active_;
}

void FakeWindowSystem::Activate(WindowId window) {
    std::lock_guard guard(lock_);
    activations_.push_back(window);
    if (Find(window) != nullptr) {
        active_ = window;
    }
}

bool FakeWindowSystem::KeyEvent(std::uint8_t virtual_key, bool down) {
    std::lock_guard guard(lock_);
    keys_.push_back(KeyRecord{virtual_key, down, active_});
    return true;
}

bool FakeWindowSystem::WheelEvent(WindowId window, int delta, Point point) {
    std::lock_guard guard(lock_);
    const Entry* e = Find(window);
    if (e == nullptr || e->refuses_wheel) {
        return false;
    }
    wheels_.push_back(WheelRecord{window, delta, point});
    return true;
}

WindowId FakeWindowSystem::WindowAt(Point point) {
    std::lock_guard guard(lock_);
    for (WindowId id : ChildrenOf(0)) {
        const WindowInfo& info = Find(id)->info;
        const Rect& f = info.frame;
        if (info.visible && !info.minimized && !info.cloaked && point.x >= f.left && point.x < f.right &&
            point.y >= f.top && point.y < f.bottom) {
            return id;
        }
    }
    return 0;
}

WindowId FakeWindowSystem::TopLevelOf(WindowId window) {
    std::lock_guard guard(lock_);
    for (const Entry* e = Find(window); e != nullptr; e = Find(e->parent)) {
        if (e->parent == 0) {
            return e->info.id;
        }
    }
    return 0;
}

bool FakeWindowSystem::Place(WindowId window, const Placement& placement) {
    std::lock_guard guard(lock_);
    placements_.push_back(PlacementRecord{window, placement});
    Entry* e = Find(window);
    if (e == nullptr) {
        return false;
    }
    WindowInfo& info = e->info;
    if (placement.frame) {
        // The window keeps its frame extents.
        const Rect& f = *placement.frame;
        info.geometry = Rect{f.left + info.geometry.left - info.frame.left, f.top + info.geometry.top - info.frame.top,
                             f.right - (info.frame.right - info.geometry.right),
                             f.bottom - (info.frame.bottom - info.geometry.bottom)};
        info.frame = f;
    }
    if (placement.stacking == Stacking::Unchanged) {
        return true;
    }
    info.topmost = placement.stacking == Stacking::Topmost || (placement.stacking == Stacking::Top && info.topmost);
    const bool to_bottom = placement.stacking == Stacking::Bottom;
    if (placement.activate && !to_bottom) {
        active_ = window;
    }
    Entry moved = std::move(*e);
    std::erase_if(entries_, [window](const Entry& other) { return other.info.id == window; });
    entries_.insert(to_bottom ? entries_.begin() : entries_.end(), std::move(moved));
    return true;
}

void FakeWindowSystem::Restore(WindowId window) {
    std::lock_guard guard(lock_);
    restores_.push_back(window);
    if (Entry* e = Find(window)) {
        e->info.minimized = false;
        e->info.maximized = false;
        e->info.visible = true;
    }
}

void FakeWindowSystem::SetShown(WindowId window, bool shown) {
    std::lock_guard guard(lock_);
    shows_.push_back(ShownRecord{window, shown});
    if (Entry* e = Find(window)) {
        e->info.visible = shown;
    }
}

void FakeWindowSystem::RequestClose(WindowId window) {
    std::lock_guard guard(lock_);
    close_requests_.push_back(window);
}

void FakeWindowSystem::SetThumbnailSourceSize(WindowId source, Size size) {
    std::lock_guard guard(lock_);
    std::erase_if(source_sizes_, [source](const auto& entry) { return entry.first == source; });
    source_sizes_.emplace_back(source, size);
}

void FakeWindowSystem::SetPointer(Point point) {
    std::lock_guard guard(lock_);
    pointer_ = point;
}

void FakeWindowSystem::SetScreenColour(std::uint32_t colour) {
    std::lock_guard guard(lock_);
    screen_colour_ = colour;
}

std::vector<FakeWindowSystem::ThumbnailRecord> FakeWindowSystem::thumbnails() const {
    std::lock_guard guard(lock_);
    return thumbnails_;
}

std::vector<Point> FakeWindowSystem::clicks() const {
    std::lock_guard guard(lock_);
    return clicks_;
}

std::vector<FakeWindowSystem::PostedKeyRecord> FakeWindowSystem::posted_keys() const {
    std::lock_guard guard(lock_);
    return posted_keys_;
}

std::vector<Rect> FakeWindowSystem::screen_captures() const {
    std::lock_guard guard(lock_);
    return screen_captures_;
}

ThumbnailId FakeWindowSystem::RegisterThumbnail(WindowId destination, WindowId source) {
    std::lock_guard guard(lock_);
    if (Find(source) == nullptr) {
        return 0;
    }
    ThumbnailRecord record;
    record.id = static_cast<ThumbnailId>(thumbnails_.size() + 1);
    record.destination = destination;
    record.source = source;
    thumbnails_.push_back(record);
    return record.id;
}

std::optional<Size> FakeWindowSystem::ThumbnailSourceSize(ThumbnailId thumbnail) {
    std::lock_guard guard(lock_);
    if (thumbnail == 0 || thumbnail > thumbnails_.size() || !thumbnails_[thumbnail - 1].registered) {
        return std::nullopt;
    }
    const WindowId source = thumbnails_[thumbnail - 1].source;
    for (const auto& [window, size] : source_sizes_) {
        if (window == source) {
            return size;
        }
    }
    const Entry* e = Find(source);
    if (e == nullptr) {
        return std::nullopt;
    }
    return Size{e->info.geometry.width(), e->info.geometry.height()};
}

bool FakeWindowSystem::UpdateThumbnail(ThumbnailId thumbnail, const ThumbnailProperties& properties) {
    std::lock_guard guard(lock_);
    if (thumbnail == 0 || thumbnail > thumbnails_.size() || !thumbnails_[thumbnail - 1].registered) {
        return false;
    }
    thumbnails_[thumbnail - 1].updates.push_back(properties);
    return true;
}

void FakeWindowSystem::UnregisterThumbnail(ThumbnailId thumbnail) {
    std::lock_guard guard(lock_);
    if (thumbnail != 0 && thumbnail <= thumbnails_.size()) {
        thumbnails_[thumbnail - 1].registered = false;
    }
}

bool FakeWindowSystem::ClickAt(Point point) {
    std::lock_guard guard(lock_);
    clicks_.push_back(point);
    return true;
}

std::optional<Point> FakeWindowSystem::PointerPosition() {
    std::lock_guard guard(lock_);
    return pointer_;
}

bool FakeWindowSystem::PostKey(WindowId window, std::uint8_t virtual_key, bool down) {
    std::lock_guard guard(lock_);
    if (Find(window) == nullptr) {
        return false;
    }
    posted_keys_.push_back(PostedKeyRecord{window, virtual_key, down});
    return true;
}

Image FakeWindowSystem::CaptureScreenArea(const Rect& area) {
    std::lock_guard guard(lock_);
    screen_captures_.push_back(area);
    return Image{area.width(), area.height(),
                 std::vector<std::uint32_t>(static_cast<std::size_t>(area.width()) *
                                                static_cast<std::size_t>(area.height()),
                                            screen_colour_)};
}

FakeWindowSystem::Entry* FakeWindowSystem::Find(WindowId window) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [window](const Entry& e) { return e.info.id == window; });
    return it == entries_.end() ? nullptr : &*it;
}

std::vector<WindowId> FakeWindowSystem::ChildrenOf(WindowId parent) const {
    std::vector<WindowId> children;
    // Topmost windows lie in a layer above the others.
    for (const bool topmost : {true, false}) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (it->parent == parent && it->info.topmost == topmost) {
                children.push_back(it->info.id);
            }
        }
    }
    return children;
}

}  // namespace platform::x11
