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

FakeWindowSystem::Entry* FakeWindowSystem::Find(WindowId window) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [window](const Entry& e) { return e.info.id == window; });
    return it == entries_.end() ? nullptr : &*it;
}

std::vector<WindowId> FakeWindowSystem::ChildrenOf(WindowId parent) const {
    std::vector<WindowId> children;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->parent == parent) {
            children.push_back(it->info.id);
        }
    }
    return children;
}

}  // namespace platform::x11
