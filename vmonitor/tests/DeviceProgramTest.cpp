#include "vmonitor/DeviceProgram.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>

#include "platform/vdisplay/FakeSoftwareDevice.h"

namespace vmonitor {
namespace {

using Completion = vd::FakeDeviceBackend::Completion;

// Ports over the fake device backend, a scripted keyboard and a clock that never waits.
class FakePorts final : public DeviceProgramPorts {
  public:
    std::string printed;
    std::vector<std::string> debug;
    std::deque<KeyEvent> keys;
    std::optional<std::chrono::milliseconds> waited;
    bool fail_mapping = false;
    vd::FakeDeviceBackend backend;
    std::int32_t width_while_running = 0;
    std::int32_t height_while_running = 0;
    int open_devices_while_running = 0;

    void Debug(std::string_view text) override { debug.emplace_back(text); }
    std::unique_ptr<platform::shm::SharedMemory> CreateSharedSize() override {
        if (fail_mapping) {
            return nullptr;
        }
        auto memory = platform::shm::SharedMemory::Create(
            "/selvara-device-program-test-" + std::to_string(std::random_device{}()), kSharedSizeBytes);
        mapping = memory.get();
        return memory;
    }
    vd::HResult CreateDevice(const vd::DeviceIdentity& identity, vd::DeviceCreated on_created,
                             std::unique_ptr<vd::SoftwareDevice>& device) override {
        return backend.Create(identity, std::move(on_created), device);
    }
    std::optional<vd::HResult> WaitReady(vd::DeviceReadyEvent& ready,
                                         std::chrono::milliseconds timeout) override {
        waited = timeout;
        return ready.Wait(std::chrono::milliseconds(0));
    }
    void Print(std::string_view text) override { printed += text; }
    KeyEvent NextKey() override {
        const auto* values = static_cast<const std::int32_t*>(mapping->data());
        width_while_running = values[0];
        height_while_running = values[1];
        std::lock_guard lock(backend.state()->mutex);
        open_devices_while_running = backend.state()->open_devices;
        if (keys.empty()) {
            return KeyEvent{};
        }
        const KeyEvent key = keys.front();
        keys.pop_front();
        return key;
    }

    int OpenDevices() {
        std::lock_guard lock(backend.state()->mutex);
        return backend.state()->open_devices;
    }

  private:
    platform::shm::SharedMemory* mapping = nullptr;
};

KeyEvent Key(char key) {
    return KeyEvent{KeyEvent::Kind::Key, key};
}

constexpr const char* kRunningText =
    "Waiting for device to be created....\nDevice created\n\nPress 'x' to exit and destory the software "
    "device\n";

TEST(DeviceProgramTest, OtherKeysAreIgnoredAndXClosesTheDevice) {
    for (const std::deque<KeyEvent>& keys :
         {std::deque<KeyEvent>{Key('a'), Key('q'), Key(' '), Key('x'), Key('b')},
          std::deque<KeyEvent>{Key('X')}, std::deque<KeyEvent>{}}) {
        FakePorts ports;
        ports.keys = keys;
        const ProgramEnd end = RunDeviceProgram(ports);
        EXPECT_EQ(end.exit_code, 0);
        EXPECT_EQ(ports.printed, kRunningText);
        EXPECT_EQ(ports.debug, std::vector<std::string>{std::string(86, '-') + "\n"});
        EXPECT_EQ(ports.waited, std::chrono::milliseconds(10000));
        EXPECT_EQ(ports.width_while_running, 1920);
        EXPECT_EQ(ports.height_while_running, 1080);
        EXPECT_EQ(ports.open_devices_while_running, 1);
        EXPECT_EQ(ports.OpenDevices(), 0);
        EXPECT_EQ(ports.backend.state()->created.at(0), vd::VirtualMonitorIdentity("NvVMonitor"));
    }
    FakePorts ports;
    ports.keys = {Key('a'), Key('x'), Key('b')};
    RunDeviceProgram(ports);
    EXPECT_EQ(ports.keys.size(), 1u);  // nothing read after the x
}

TEST(DeviceProgramTest, FailuresPrintTheirTextAndExitWithTheirCode) {
    struct Case {
        const char* name;
        vd::HResult create_result;
        Completion completion;
        vd::HResult reported;
        bool fail_mapping;
        std::string printed;
        int exit_code;
    };
    const Case cases[] = {
        {"cannot add the monitor", vd::kHResultNotSupported, Completion::Success, vd::kSOk, false,
         "SwDeviceCreate failed with 0x80070032\n", 1},
        {"completion reports a failure", vd::kSOk, Completion::Failure, vd::kEFail, false,
         "Waiting for device to be created....\nSwDeviceCreate failed with 0x80004005\n", 1},
        {"no completion", vd::kSOk, Completion::Never, vd::kSOk, false,
         "Waiting for device to be created....\nWait for device creation failed\n", 1},
        {"mapping", vd::kSOk, Completion::Success, vd::kSOk, true, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePorts ports;
        ports.fail_mapping = c.fail_mapping;
        ports.backend.state()->create_result = c.create_result;
        ports.backend.state()->completion = c.completion;
        ports.backend.state()->failure_result = c.reported;
        ports.keys = {Key('x')};
        const ProgramEnd end = RunDeviceProgram(ports);
        EXPECT_EQ(end.exit_code, c.exit_code);
        EXPECT_EQ(end.signal, 0);
        EXPECT_EQ(ports.printed, c.printed);
        EXPECT_EQ(ports.OpenDevices(), 0);
        EXPECT_EQ(ports.keys.size(), 1u);  // no key read
        EXPECT_EQ(ports.backend.state()->created.size(), c.fail_mapping ? 0u : 1u);
    }
}

TEST(DeviceProgramTest, AStopSignalEndsAfterTheCleanUp) {
    FakePorts ports;
    ports.keys = {Key('a'), KeyEvent{KeyEvent::Kind::Signal, 0, 15}, Key('x')};
    const ProgramEnd end = RunDeviceProgram(ports);
    EXPECT_EQ(end.signal, 15);
    EXPECT_EQ(ports.OpenDevices(), 0);
    EXPECT_EQ(ports.keys.size(), 1u);
}

}  // namespace
}  // namespace vmonitor
