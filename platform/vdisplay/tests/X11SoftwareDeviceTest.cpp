// In the shared test session the teaching monitors fill the screen and Xvfb cannot grow it: the virtual
// monitor is refused and nothing changes.
#include <gtest/gtest.h>

#include <fstream>

#include "ScratchFolder.h"
#include "platform/displays/Displays.h"
#include "platform/vdisplay/MonitorIni.h"
#include "platform/vdisplay/SoftwareDevice.h"

namespace platform::vdisplay {
namespace {

std::vector<std::string> MonitorNames() {
    std::vector<std::string> names;
    for (const displays::Monitor& monitor : displays::EnumerateMonitors()) {
        names.push_back(monitor.name);
    }
    return names;
}

TEST(X11SoftwareDeviceTest, AFullScreenThatCannotGrowRefusesTheMonitor) {
    const ScratchFolder folder("vdisplay");
    const std::vector<std::string> before = MonitorNames();
    const std::unique_ptr<DeviceBackend> backend = MakeX11DeviceBackend({}, folder.path());
    std::unique_ptr<SoftwareDevice> device;
    bool reported = false;
    EXPECT_EQ(backend->Create(
                  VirtualMonitorIdentity("NvVMonitor"), [&](HResult, const std::string&) { reported = true; },
                  device),
              kHResultNotSupported);
    EXPECT_FALSE(reported);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(MonitorNames(), before);
}

TEST(X11SoftwareDeviceTest, ASizeOfZeroIsRefused) {
    const ScratchFolder folder("vdisplay");
    std::ofstream(folder / kMonitorIniName) << "1280\n0\n";
    const std::unique_ptr<DeviceBackend> backend = MakeX11DeviceBackend({}, folder.path());
    std::unique_ptr<SoftwareDevice> device;
    EXPECT_EQ(backend->Create(
                  VirtualMonitorIdentity("NvVMonitor"), [](HResult, const std::string&) {}, device),
              kHResultNotSupported);
    EXPECT_EQ(device, nullptr);
}

}  // namespace
}  // namespace platform::vdisplay
