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

}  // namespace platform::displays
