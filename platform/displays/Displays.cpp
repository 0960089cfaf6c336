#include "platform/displays/Displays.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <sstream>

namespace platform::displays {

namespace {

std::mutex& BackendLock() {
    static std::mutex lock;
    return lock;
}

// The installed backend; created on first use, so loading a program never connects to X.
std::unique_ptr<Backend>& BackendSlot() {
    static std::unique_ptr<Backend> backend;
    return backend;
}

Backend& CurrentBackend() {
    std::unique_ptr<Backend>& backend = BackendSlot();
    if (!backend) {
        backend = MakeX11Backend();
    }
    return *backend;
}

bool IsEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

std::vector<Monitor> EnumerateMonitors() {
    std::lock_guard guard(BackendLock());
    return CurrentBackend().Monitors();
}

std::optional<std::uint32_t> QueryTopology() {
    std::lock_guard guard(BackendLock());
    return CurrentBackend().CurrentTopology();
}

std::optional<DisplayLayout> SaveDisplayLayout() {
    std::lock_guard guard(BackendLock());
    return CurrentBackend().SaveLayout();
}

bool ExtendDisplays() {
    std::lock_guard guard(BackendLock());
    return CurrentBackend().ExtendAll();
}

bool RestoreDisplayLayout(const DisplayLayout& layout) {
    std::lock_guard guard(BackendLock());
    return CurrentBackend().RestoreLayout(layout);
}

void SetBackend(std::unique_ptr<Backend> backend) {
    std::lock_guard guard(BackendLock());
    BackendSlot() = std::move(backend);
}

void ApplyPrimaryRule(std::vector<Monitor>& monitors) {
    const bool has_primary =
        std::any_of(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.primary; });
    if (has_primary) {
        return;
    }
    for (Monitor& monitor : monitors) {
        if (monitor.bounds.left == 0 && monitor.bounds.top == 0) {
            monitor.primary = true;
            return;
        }
    }
}

Rect ClipWorkArea(const Rect& monitor, const std::optional<Rect>& work_area) {
    if (!work_area) {
        return monitor;
    }
    const Rect clipped{std::max(monitor.left, work_area->left), std::max(monitor.top, work_area->top),
                       std::min(monitor.right, work_area->right),
                       std::min(monitor.bottom, work_area->bottom)};
    return IsEmpty(clipped) ? monitor : clipped;
}

int DpiFromResources(const std::string& resources) {
    std::istringstream lines(resources);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string key = "Xft.dpi:";
        if (line.compare(0, key.size(), key) != 0) {
            continue;
        }
        const char* value = line.c_str() + key.size();
        char* end = nullptr;
        const double dpi = std::strtod(value, &end);
        if (end != value && dpi >= 1.0 && dpi <= 10000.0) {
            return static_cast<int>(dpi);
        }
    }
    return 96;
}

std::uint32_t TopologyOf(const std::vector<Rect>& active_crtcs, const std::vector<Rect>& monitors) {
    auto distinct = [](std::vector<Rect> rects) {
        std::vector<Rect> unique;
        for (const Rect& r : rects) {
            if (std::find(unique.begin(), unique.end(), r) == unique.end()) {
                unique.push_back(r);
            }
        }
        return unique.size();
    };
    const size_t crtc_pictures = distinct(active_crtcs);
    if (crtc_pictures > 1) {
        return TOPOLOGY_EXTEND;
    }
    if (active_crtcs.size() > 1) {
        return TOPOLOGY_CLONE;
    }
    // One output split into several monitors (RandR 1.5) is still a desktop extended over them.
    return distinct(monitors) > 1 ? TOPOLOGY_EXTEND : TOPOLOGY_INTERNAL;
}

}  // namespace platform::displays
