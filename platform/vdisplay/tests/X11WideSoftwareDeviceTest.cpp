// Runs in a session of its own whose screen is 3200 pixels wider than the two teaching monitors.
#include <gtest/gtest.h>

#include <fstream>

#include "ScratchFolder.h"
#include "platform/displays/Displays.h"
#include "platform/vdisplay/MonitorIni.h"
#include "platform/vdisplay/SoftwareDevice.h"

namespace platform::vdisplay {
namespace {

std::optional<displays::Monitor> FindMonitor(const std::string& name) {
    for (const displays::Monitor& monitor : displays::EnumerateMonitors()) {
        if (monitor.name == name) {
            return monitor;
        }
    }
    return std::nullopt;
}

std::unique_ptr<SoftwareDevice> Create(const std::filesystem::path& ini_folder) {
    std::unique_ptr<SoftwareDevice> device;
    DeviceReadyEvent ready;
    const std::unique_ptr<DeviceBackend> backend = MakeX11DeviceBackend({}, ini_folder);
    EXPECT_EQ(backend->Create(
                  VirtualMonitorIdentity("NvVMonitor"),
                  [&](HResult result, const std::string&) { ready.Set(result); }, device),
              kSOk);
    EXPECT_EQ(ready.Wait(kDeviceReadyTimeout), kSOk);
    return device;
}

TEST(X11WideSoftwareDeviceTest, CreateAddsTheMonitorRightOfTheOthersAndCloseRemovesIt) {
    ASSERT_TRUE(FindMonitor("TEACH2").has_value());
    const ScratchFolder folder("vdisplay");
    std::unique_ptr<SoftwareDevice> device = Create(folder.path());  // no ini: 3200 x 1080
    const std::optional<displays::Monitor> monitor = FindMonitor("NvVMonitor");
    ASSERT_TRUE(monitor.has_value());
    EXPECT_EQ(monitor->bounds, (displays::Rect{3200, 0, 6400, 1080}));
    device.reset();
    EXPECT_FALSE(FindMonitor("NvVMonitor").has_value());
}

TEST(X11WideSoftwareDeviceTest, TheIniSetsTheSizeAndALeftOverMonitorIsReplaced) {
    const ScratchFolder folder("vdisplay");
    std::ofstream(folder / kMonitorIniName) << "1280\r\n720\r\n";
    std::unique_ptr<SoftwareDevice> stale = Create(folder.path());
    std::unique_ptr<SoftwareDevice> device = Create(folder.path());
    const std::optional<displays::Monitor> monitor = FindMonitor("NvVMonitor");
    ASSERT_TRUE(monitor.has_value());
    EXPECT_EQ(monitor->bounds, (displays::Rect{3200, 0, 4480, 720}));
    device.reset();
    EXPECT_FALSE(FindMonitor("NvVMonitor").has_value());
}

}  // namespace
}  // namespace platform::vdisplay
