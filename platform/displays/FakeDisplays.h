#pragma once
// A backend of fixed monitors for tests of the logic above the displays layer.

#include <cstdint>
#include <optional>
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

    int enumerations() const { return enumerations_; }

  private:
    std::vector<Monitor> monitors_;
    std::optional<std::uint32_t> topology_;
    int enumerations_ = 0;
};

// Installs a FakeBackend with these monitors.
inline void UseFakeMonitors(std::vector<Monitor> monitors,
                            std::optional<std::uint32_t> topology = TOPOLOGY_EXTEND) {
    SetBackend(std::make_unique<FakeBackend>(std::move(monitors), topology));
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
