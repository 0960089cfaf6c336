#pragma once
// NvVMonitorApp's flow: create the shared size and the virtual monitor's software device, wait for its
// report, keep it until the user types x. It runs over ports (the device layer, the console and the clock) so
// that every path can be driven without a terminal or ten seconds of waiting.

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/shm/SharedMemory.h"
#include "platform/vdisplay/SoftwareDevice.h"

namespace vmonitor {

namespace vd = platform::vdisplay;

inline constexpr const char* kSharedSizeName = "/IddSampleShareMemory";
inline constexpr std::size_t kSharedSizeBytes = 8;

struct KeyEvent {
    enum class Kind { Key, EndOfInput, Signal };
    Kind kind = Kind::EndOfInput;
    char key = 0;
    int signal = 0;
};

class DeviceProgramPorts {
  public:
    virtual ~DeviceProgramPorts() = default;
    virtual void Debug(std::string_view text) = 0;
    // The 8-byte mapping "IddSampleShareMemory", nullptr when it cannot be created or mapped.
    virtual std::unique_ptr<platform::shm::SharedMemory> CreateSharedSize() = 0;
    virtual vd::HResult CreateDevice(const vd::DeviceIdentity& identity, vd::DeviceCreated on_created,
                                     std::unique_ptr<vd::SoftwareDevice>& device) = 0;
    virtual std::optional<vd::HResult> WaitReady(vd::DeviceReadyEvent& ready,
                                                 std::chrono::milliseconds timeout) = 0;
    virtual void Print(std::string_view text) = 0;
    virtual KeyEvent NextKey() = 0;
};

struct ProgramEnd {
    int exit_code = 0;
    int signal = 0;  // a stop signal that ended the program; the caller ends by it after the clean-up
};

ProgramEnd RunDeviceProgram(DeviceProgramPorts& ports);

}  // namespace vmonitor
