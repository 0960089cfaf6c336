#pragma once
// Software display devices (SwDeviceCreate / SwDeviceClose): the virtual monitor NvVMonitor that Kelvane and
// NvVMonitorApp create. On X11 the device is a RandR monitor "NvVMonitor" without output, of the size in
// "NvVMonitor.ini", right of the existing monitors. Tests install a fake (FakeSoftwareDevice.h); the setting
// SELVARA_VDISPLAY=fake makes the fake the default backend of a program run by a test.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/vdisplay/DriverHost.h"

namespace platform::vdisplay {

// HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED): the window system cannot add the monitor.
inline constexpr HResult kHResultNotSupported = static_cast<HResult>(0x80070032u);
// The device reports its creation within this time or counts as failed.
inline constexpr std::chrono::milliseconds kDeviceReadyTimeout{10000};

inline constexpr std::uint32_t kCapabilityRemovable = 1;
inline constexpr std::uint32_t kCapabilitySilentInstall = 2;
inline constexpr std::uint32_t kCapabilityDriverRequired = 8;

// The parameters of SwDeviceCreate and its creation information.
struct DeviceIdentity {
    std::string enumerator_name;
    std::string parent_instance;
    std::string instance_id;
    std::vector<std::string> hardware_ids;
    std::vector<std::string> compatible_ids;
    std::uint32_t capabilities = 0;
    std::string description;
    bool operator==(const DeviceIdentity&) const = default;
};

// The virtual monitor's identity with the given description ("NvVMonitor" for NvVMonitorApp, "Venta Virtual
// Monitor" for Kelvane).
DeviceIdentity VirtualMonitorIdentity(const std::string& description);

// The completion: the creation's result and the device instance id. It may run on any thread, before or after
// SwDeviceCreate returns.
using DeviceCreated = std::function<void(HResult result, const std::string& instance_id)>;

// A created device; destroying it closes the device (SwDeviceClose) and removes its monitor.
class SoftwareDevice {
  public:
    virtual ~SoftwareDevice() = default;
};

class DeviceBackend {
  public:
    virtual ~DeviceBackend() = default;
    // A failure result when creation cannot start (nothing created); otherwise the device, whose completion
    // follows.
    virtual HResult Create(const DeviceIdentity& identity, DeviceCreated on_created,
                           std::unique_ptr<SoftwareDevice>& device) = 0;
};

// Through the installed backend (the fake under SELVARA_VDISPLAY=fake, else the X11 one).
HResult SwDeviceCreate(const DeviceIdentity& identity, DeviceCreated on_created,
                       std::unique_ptr<SoftwareDevice>& device);
// Installs a backend for the rest of the process; nullptr goes back to the default.
void SetDeviceBackend(std::unique_ptr<DeviceBackend> backend);

// The X11 backend on display_name (DISPLAY when empty), reading "NvVMonitor.ini" in ini_folder (the running
// program's folder when empty).
std::unique_ptr<DeviceBackend> MakeX11DeviceBackend(const std::string& display_name = {},
                                                    const std::filesystem::path& ini_folder = {});

// The event a completion sets: the first result reported, kept until it is waited for.
class DeviceReadyEvent {
  public:
    void Set(HResult result);
    // The reported result, or nothing when none came within timeout.
    std::optional<HResult> Wait(std::chrono::milliseconds timeout);

  private:
    std::mutex mutex_;
    std::condition_variable reported_;
    std::optional<HResult> result_;
};

}  // namespace platform::vdisplay
