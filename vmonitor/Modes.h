#pragma once
// The one mode the virtual monitor offers, and the mode records the system asks for.

#include <cstdint>

#include "platform/vdisplay/DriverHost.h"

namespace vmonitor {

namespace vd = platform::vdisplay;

struct MonitorModeValues {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t refresh = 0;
    std::uint32_t preferred_index = 0;
};

struct DefaultModeValues {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t refresh = 0;
};

inline constexpr MonitorModeValues kInitialMonitorMode{3200, 1080, 60, 0};
inline constexpr DefaultModeValues kInitialDefaultMode{3200, 1080, 60};
inline constexpr std::uint32_t kTargetRefresh = 60;

// The stored monitor's mode and the mode for a monitor without description; DriverEntry replaces width and
// height from "NvVMonitor.ini" before the frameworks call anything else.
extern MonitorModeValues MonitorMode;
extern DefaultModeValues DefaultMode;

// A monitor mode (description or default): refresh / 1, divider 0.
vd::MonitorModeRecord CreateMonitorMode(std::uint32_t width, std::uint32_t height, std::uint32_t refresh,
                                        vd::ModeOrigin origin);
// A target mode: refresh / 1, divider 1.
vd::TargetModeRecord CreateTargetMode(std::uint32_t width, std::uint32_t height, std::uint32_t refresh);

}  // namespace vmonitor
