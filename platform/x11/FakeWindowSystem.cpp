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
