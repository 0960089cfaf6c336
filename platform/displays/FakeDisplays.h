#pragma once
// A backend of fixed monitors for tests of the logic above the displays layer.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/displays/Displays.h"

namespace platform::displays {

class FakeBackend : public Backend {
  public:
    FakeBackend() = default;
    explicit FakeBackend(std::vector<Monitor> monitors,
                         std::optional<std::uint32_t> topology = TOPOLOGY_EXTEND)
        : monitors_(std::move(monitors)), topology_(topology) {}

    std::vector<Monitor> Monitors() override {
        ++enumerations_;
        return monitors_;
    }
    std::optional<std::uint32_t> CurrentTopology() override { return topology_; }
    // The fake's layout is its topology.
    std::optional<DisplayLayout> SaveLayout() override {
        calls_.push_back("SaveLayout");
        if (!topology_) {
            return std::nullopt;
        }
        return DisplayLayout{{*topology_}};
    }
    bool ExtendAll() override {
        calls_.push_back("ExtendAll");
        topology_ = TOPOLOGY_EXTEND;
        return true;
    }
    bool RestoreLayout(const DisplayLayout& layout) override {
        calls_.push_back("RestoreLayout " + std::to_string(layout.words.empty() ? 0u : layout.words[0]));
        if (!layout.words.empty()) {
            topology_ = layout.words[0];
        }
        return true;
    }

    int enumerations() const { return enumerations_; }
    // "SaveLayout", "ExtendAll", "RestoreLayout <topology>" in order.
    const std::vector<std::string>& calls() const { return calls_; }
    void set_monitors(std::vector<Monitor> monitors) { monitors_ = std::move(monitors); }

  private:
    std::vector<Monitor> monitors_;
    std::optional<std::uint32_t> topology_;
    int enumerations_ = 0;
    std::vector<std::string> calls_;
};

// Installs a FakeBackend with these monitors.
inline void UseFakeMonitors(std::vector<Monitor> monitors,
                            std::optional<std::uint32_t> topology = TOPOLOGY_EXTEND) {
    SetBackend(std::make_unique<FakeBackend>(std::move(monitors), topology));
}

// A monitor in a row at left (top 0), its work area above a 40-pixel task bar.
inline Monitor MonitorAt(const char* name, int left, int width, int height, bool primary = false,
                         int dpi = 96) {
    Monitor monitor;
    monitor.name = name;
    monitor.primary = primary;
    monitor.bounds = {left, 0, left + width, height};
    monitor.work_area = {left, 0, left + width, height - 40};
    monitor.dpi = dpi;
    return monitor;
}

// Installs a FakeBackend with one primary monitor "TEACH1" of that size at (0,0), its work area the whole.
inline void UseFakePrimaryMonitor(int width, int height) {
    Monitor primary;
    primary.name = "TEACH1";
    primary.primary = true;
    primary.bounds = {0, 0, width, height};
    primary.work_area = primary.bounds;
    UseFakeMonitors({primary});
}

}  // namespace platform::displays
