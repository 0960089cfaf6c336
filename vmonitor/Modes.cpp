#include "vmonitor/Modes.h"

namespace vmonitor {

MonitorModeValues MonitorMode = kInitialMonitorMode;
DefaultModeValues DefaultMode = kInitialDefaultMode;

namespace {

constexpr std::uint16_t kVideoStandardOther = 255;

vd::VideoSignalInfo SignalInfo(std::uint32_t width, std::uint32_t height, std::uint32_t refresh,
                               std::uint8_t vsync_divider) {
    vd::VideoSignalInfo info;
    info.total_size = info.active_size = vd::Region2D{width, height};
    info.vsync_frequency = vd::Rational{refresh, 1};
    // The records' own unsigned arithmetic: 32 bits for the line rate, 64 for the pixel rate.
    info.hsync_frequency = vd::Rational{refresh * height, 1};
    info.pixel_rate = static_cast<std::uint64_t>(refresh) * width * height;
    info.video_standard = kVideoStandardOther;
    info.vsync_frequency_divider = vsync_divider;
    info.scan_line_ordering = vd::kScanLineOrderingProgressive;
    return info;
}

}  // namespace

vd::MonitorModeRecord CreateMonitorMode(std::uint32_t width, std::uint32_t height, std::uint32_t refresh,
                                        vd::ModeOrigin origin) {
    vd::MonitorModeRecord mode;
    mode.size = sizeof(mode);
    mode.origin = origin;
    mode.monitor_video_signal_info = SignalInfo(width, height, refresh, 0);
    return mode;
}

vd::TargetModeRecord CreateTargetMode(std::uint32_t width, std::uint32_t height, std::uint32_t refresh) {
    vd::TargetModeRecord mode;
    mode.size = sizeof(mode);
    mode.target_video_signal_info = SignalInfo(width, height, refresh, 1);
    return mode;
}

}  // namespace vmonitor
