#include "vmonitor/DeviceProgram.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace vmonitor {

namespace {

constexpr std::int32_t kSharedWidth = 1920;
constexpr std::int32_t kSharedHeight = 1080;

std::string CreateFailedText(vd::HResult result) {
    char text[64] = {};
    std::snprintf(text, sizeof(text), "SwDeviceCreate failed with 0x%lx\n",
                  static_cast<unsigned long>(static_cast<std::uint32_t>(result)));
    return text;
}

}  // namespace

ProgramEnd RunDeviceProgram(DeviceProgramPorts& ports) {
    ports.Debug(std::string(86, '-') + "\n");
    vd::DeviceReadyEvent device_ready;

    const std::unique_ptr<platform::shm::SharedMemory> shared_size = ports.CreateSharedSize();
    if (!shared_size) {
        return ProgramEnd{-1};
    }
    auto* values = static_cast<std::int32_t*>(shared_size->data());
    values[0] = kSharedWidth;
    values[1] = kSharedHeight;

    std::unique_ptr<vd::SoftwareDevice> device;
    const vd::HResult created = ports.CreateDevice(
        vd::VirtualMonitorIdentity("NvVMonitor"),
        [&device_ready](vd::HResult result, const std::string&) { device_ready.Set(result); }, device);
    if (!vd::Succeeded(created)) {
        ports.Print(CreateFailedText(created));
        return ProgramEnd{1};
    }
    ports.Print("Waiting for device to be created....\n");

    const std::optional<vd::HResult> reported = ports.WaitReady(device_ready, vd::kDeviceReadyTimeout);
    if (!reported) {
        ports.Print("Wait for device creation failed\n");
        return ProgramEnd{1};
    }
    // A failed creation is not reported as a device that exists.
    if (!vd::Succeeded(*reported)) {
        ports.Print(CreateFailedText(*reported));
        return ProgramEnd{1};
    }
    ports.Print("Device created\n\n");
    ports.Print("Press 'x' to exit and destory the software device\n");

    for (;;) {
        const KeyEvent event = ports.NextKey();
        if (event.kind == KeyEvent::Kind::Signal) {
            return ProgramEnd{128 + event.signal, event.signal};
        }
        // The end of input ends the program as x does: nothing could type x any more.
        if (event.kind == KeyEvent::Kind::EndOfInput || event.key == 'x' || event.key == 'X') {
            break;
        }
    }
    device.reset();  // SwDeviceClose: the monitor disappears
    return ProgramEnd{0};
}

}  // namespace vmonitor
