#include "platform/vdisplay/SoftwareDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/vdisplay/FakeSoftwareDevice.h"

namespace platform::vdisplay {
namespace {

using namespace std::chrono_literals;

TEST(SoftwareDeviceTest, VirtualMonitorIdentityIsTheTable) {
    const DeviceIdentity identity = VirtualMonitorIdentity("Venta Virtual Monitor");
    EXPECT_EQ(identity.enumerator_name, "NvVMonitor");
    EXPECT_EQ(identity.parent_instance, "HTREE\\ROOT\\0");
    EXPECT_EQ(identity.instance_id, "NvVMonitor");
    EXPECT_EQ(identity.hardware_ids, std::vector<std::string>{"NvVMonitor"});
    EXPECT_EQ(identity.compatible_ids, std::vector<std::string>{"NvVMonitor"});
    EXPECT_EQ(identity.capabilities, 11u);
    EXPECT_EQ(identity.description, "Venta Virtual Monitor");
}

TEST(SoftwareDeviceTest, FakeRecordsCreationAndCloseAndReportsAsTold) {
    const auto state = UseFakeDevices();
    struct Case {
        HResult create_result;
        FakeDeviceBackend::Completion completion;
        HResult returned;
        std::optional<HResult> reported;
    };
    const Case cases[] = {
        {kSOk, FakeDeviceBackend::Completion::Success, kSOk, kSOk},
        {kSOk, FakeDeviceBackend::Completion::Failure, kSOk, kEFail},
        {kSOk, FakeDeviceBackend::Completion::Never, kSOk, std::nullopt},
        {kHResultNotSupported, FakeDeviceBackend::Completion::Success, kHResultNotSupported, std::nullopt},
    };
    for (const Case& c : cases) {
        {
            std::lock_guard lock(state->mutex);
            state->create_result = c.create_result;
            state->completion = c.completion;
        }
        DeviceReadyEvent ready;
        std::unique_ptr<SoftwareDevice> device;
        EXPECT_EQ(SwDeviceCreate(
                      VirtualMonitorIdentity("NvVMonitor"),
                      [&](HResult result, const std::string&) { ready.Set(result); }, device),
                  c.returned);
        EXPECT_EQ(ready.Wait(0ms), c.reported);
        EXPECT_EQ(device != nullptr, Succeeded(c.create_result));
        device.reset();
        std::lock_guard lock(state->mutex);
        EXPECT_EQ(state->open_devices, 0);
    }
    std::lock_guard lock(state->mutex);
    EXPECT_EQ(state->created.size(), 4u);
    EXPECT_EQ(state->closed, 3);
    SetDeviceBackend(nullptr);
}

TEST(SoftwareDeviceTest, ReadyEventKeepsAnEarlyReportAndTimesOutWithoutOne) {
    DeviceReadyEvent ready;
    ready.Set(kSOk);
    ready.Set(kEFail);  // the first report counts
    EXPECT_EQ(ready.Wait(0ms), kSOk);
    EXPECT_EQ(ready.Wait(20ms), std::nullopt);  // consumed

    std::thread late([&] {
        std::this_thread::sleep_for(20ms);
        ready.Set(kHResultNotSupported);
    });
    EXPECT_EQ(ready.Wait(10s), kHResultNotSupported);
    late.join();
}

TEST(SoftwareDeviceTest, SettingSelectsTheFakeAsDefault) {
    ::setenv("SELVARA_VDISPLAY", "fake", 1);
    SetDeviceBackend(nullptr);
    std::unique_ptr<SoftwareDevice> device;
    DeviceReadyEvent ready;
    EXPECT_EQ(SwDeviceCreate(
                  VirtualMonitorIdentity("NvVMonitor"),
                  [&](HResult result, const std::string&) { ready.Set(result); }, device),
              kSOk);
    EXPECT_EQ(ready.Wait(0ms), kSOk);
    ::unsetenv("SELVARA_VDISPLAY");
    SetDeviceBackend(nullptr);
}

}  // namespace
}  // namespace platform::vdisplay
