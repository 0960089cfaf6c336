// Kelvane end to end in an X session 3200 pixels wider than its two teaching monitors: it starts its stand-in
// companions, adds the console monitor, and ends through the close path with the monitor removed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "Common/SysConfig.h"
#include "ScratchFolder.h"
#include "platform/bus/Bus.h"
#include "platform/displays/Displays.h"
#include "platform/process/Process.h"
#include "platform/x11/Windows.h"

namespace {

namespace bus = platform::bus;
namespace fs = std::filesystem;

bool WaitUntil(const std::function<bool()>& condition, int timeout_ms = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::optional<platform::displays::Monitor> Listed(const std::string& name) {
    for (const platform::displays::Monitor& monitor : platform::displays::EnumerateMonitors()) {
        if (monitor.name == name) {
            return monitor;
        }
    }
    return std::nullopt;
}

TEST(KelvaneSessionTest, StartsItsCompanionsAddsTheConsoleMonitorAndClosesCleanly) {
    const ScratchFolder bus_folder("kelvane-bus");
    ::setenv("SELVARA_BUS_DIR", bus_folder.path().c_str(), 1);
    const ScratchFolder app("kelvane");
    fs::copy_file(KELVANE, app / "Kelvane");
    fs::copy_file(STAND_IN, app / "Skylo");
    fs::copy_file(STAND_IN, app / "QorRoom");
    common::TSysConfig settings;
    settings.DisplayIds = {"TEACH1", "TEACH2"};
    settings.SaveToFile(QString::fromStdString((app / "KvSys.bin").string()));

    std::optional<platform::process::ProcessHandle> kelvane =
        platform::process::Start(app / "Kelvane", app.path());
    ASSERT_TRUE(kelvane.has_value());
    ASSERT_TRUE(WaitUntil([] { return bus::FindWindow("FMTKvMainForm", "KvMainForm") != bus::kNoWindow; }));
    EXPECT_TRUE(WaitUntil([] { return bus::FindWindow("FMTSkyloForm", "SkyloForm") != bus::kNoWindow; }));
    EXPECT_TRUE(
        WaitUntil([] { return bus::FindWindow("FMTRoomMainForm", "RoomMainForm") != bus::kNoWindow; }));
    const std::optional<platform::displays::Monitor> console = Listed("NvVMonitor");
    ASSERT_TRUE(console.has_value());
    EXPECT_EQ(console->bounds, (platform::displays::Rect{3200, 0, 6400, 1080}));

    // Our forms carry the class other programs look for.
    EXPECT_TRUE(WaitUntil([] { return platform::x11::FindWindow("FMTStationForm", "Ventaro双屏") != 0; }));
    EXPECT_TRUE(WaitUntil([] { return platform::x11::FindWindow("FMTReturnForm", "外部导航条窗口") != 0; }));

    bus::PostMessage(bus::FindWindow("FMTKvMainForm", "KvMainForm"), 0x0010, 0, 0);  // WM_CLOSE
    EXPECT_EQ(kelvane->Wait(20000), std::optional<int>(0));
    EXPECT_FALSE(Listed("NvVMonitor").has_value());
    EXPECT_EQ(bus::FindWindow("FMTSkyloForm", "SkyloForm"), bus::kNoWindow);  // killed
    EXPECT_TRUE(
        WaitUntil([] { return bus::FindWindow("FMTRoomMainForm", "RoomMainForm") == bus::kNoWindow; }));
    ::unsetenv("SELVARA_BUS_DIR");
}

}  // namespace
