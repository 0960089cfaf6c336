#pragma once
// What the display driver NvVMonitor stands on: the driver framework (objects, contexts, power callbacks),
// the indirect display class extension (adapter, monitor, mode buffers, swap chains), DXGI and Direct3D 11
// (the render device), events with a wait on either of two, the multimedia thread class, a debug channel and
// a GUID source. None of them exists on Linux; a host implements this interface and loads the driver
// (platform/vdisplay/DriverLibrary.h). Tests use FakeDriverHost.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::vdisplay {

using NtStatus = std::int32_t;
using HResult = std::int32_t;

inline constexpr NtStatus kStatusSuccess = 0;
inline constexpr NtStatus kStatusUnsuccessful = static_cast<NtStatus>(0xC0000001u);
inline constexpr NtStatus kStatusInvalidParameter = static_cast<NtStatus>(0xC000000Du);
inline constexpr HResult kSOk = 0;
inline constexpr HResult kEPending = static_cast<HResult>(0x8000000Au);
inline constexpr HResult kEFail = static_cast<HResult>(0x80004005u);
inline constexpr bool Succeeded(std::int32_t status) {
    return status >= 0;
}

// A framework object (driver, device, adapter, monitor, swap chain); 0 is none.
enum class Object : std::uint64_t { None = 0 };
// The framework's device initialisation record, valid during the device-add callback.
enum class DeviceInit : std::uint64_t { None = 0 };
// A reference-counted graphics object (factory, adapter, device, context, surface); each reference the host
// hands out is given back through Release.
enum class ComObject : std::uint64_t { None = 0 };
// An event of the host: the system's new-frame event or one the driver creates.
enum class Event : std::uint64_t { None = 0 };
// The multimedia thread-class registration of one thread.
enum class ThreadClassToken : std::uint64_t { None = 0 };

using Guid = std::array<std::uint8_t, 16>;

struct Luid {
    std::uint32_t low_part = 0;
    std::int32_t high_part = 0;
    bool operator==(const Luid&) const = default;
};

// What the driver keeps in an object's context space; the host frees it when the object is deleted, after
// the cleanup callback.
class ObjectContext {
  public:
    virtual ~ObjectContext() = default;
};

using CleanupCallback = void (*)(class DriverHost& host, Object object);

enum class ExecutionLevel : std::uint32_t { InheritFromParent = 1, Passive = 2, Dispatch = 3 };
enum class SynchronizationScope : std::uint32_t { InheritFromParent = 1, Device = 2, Queue = 3, None = 4 };

struct ObjectAttributes {
    std::string context_type;  // the context type's name; empty when none
    CleanupCallback cleanup = nullptr;
    ExecutionLevel execution_level = ExecutionLevel::InheritFromParent;
    SynchronizationScope synchronization_scope = SynchronizationScope::InheritFromParent;
};

// Driver framework callbacks. The host passes itself first, as the framework is the driver's world.
using DeviceAddCallback = NtStatus (*)(DriverHost& host, Object driver, DeviceInit init);
using D0EntryCallback = NtStatus (*)(DriverHost& host, Object device, std::uint32_t previous_power_state);

struct DriverConfig {
    DeviceAddCallback device_add = nullptr;
};

struct PnpPowerCallbacks {
    D0EntryCallback d0_entry = nullptr;
};

// Mode records (display-configuration video signal info and the class extension's mode structures).
struct Rational {
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 0;
    bool operator==(const Rational&) const = default;
};

struct Region2D {
    std::uint32_t cx = 0;
    std::uint32_t cy = 0;
    bool operator==(const Region2D&) const = default;
};

inline constexpr std::uint32_t kScanLineOrderingProgressive = 1;

struct VideoSignalInfo {
    std::uint64_t pixel_rate = 0;
    Rational hsync_frequency;
    Rational vsync_frequency;
    Region2D active_size;
    Region2D total_size;
    std::uint16_t video_standard = 0;
    std::uint8_t vsync_frequency_divider = 0;  // six bits on the wire
    std::uint32_t scan_line_ordering = 0;
    bool operator==(const VideoSignalInfo&) const = default;
};

enum class ModeOrigin : std::uint32_t { Uninitialized = 0, MonitorDescriptor = 1, Driver = 2 };

struct MonitorModeRecord {
    std::uint32_t size = 0;
    ModeOrigin origin = ModeOrigin::Uninitialized;
    VideoSignalInfo monitor_video_signal_info;
};

struct TargetModeRecord {
    std::uint32_t size = 0;
    VideoSignalInfo target_video_signal_info;
    std::uint64_t required_bandwidth = 0;
};

enum class MonitorDescriptionType : std::uint32_t { Uninitialized = 0, Edid = 1 };

struct MonitorDescription {
    std::uint32_t size = sizeof(MonitorDescription);
    MonitorDescriptionType type = MonitorDescriptionType::Uninitialized;
    std::span<const std::uint8_t> data;  // data size = data.size()
};

// Adapter capabilities (IDDCX_ADAPTER_CAPS with its endpoint diagnostics).
struct EndpointVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    std::uint32_t sku = 0;
    bool operator==(const EndpointVersion&) const = default;
};

struct AdapterCaps {
    std::uint32_t size = sizeof(AdapterCaps);
    std::uint32_t flags = 0;
    std::uint32_t max_monitors_supported = 0;
    std::uint32_t transmission_type = 0;
    std::string friendly_name;
    std::string model_name;
    std::string manufacturer_name;
    EndpointVersion hardware_version;
    EndpointVersion firmware_version;
    std::uint32_t gamma_support = 0;  // 1: none
};

inline constexpr std::uint32_t kMonitorTypeHdmi = 5;

struct MonitorInfo {
    std::uint32_t size = sizeof(MonitorInfo);
    std::uint32_t monitor_type = 0;
    std::uint32_t connector_index = 0;
    MonitorDescription description;
    Guid container_id{};
};

struct SwapChainAssignment {
    Object swap_chain = Object::None;
    Luid render_adapter_luid;
    Event new_frame_event = Event::None;  // the system's; the driver only waits on it
};

struct AcquiredBuffer {
    HResult result = kEFail;
    ComObject surface = ComObject::None;  // set on success; released by the driver
};

struct CreatedDevice {
    HResult result = kEFail;
    ComObject device = ComObject::None;
    ComObject immediate_context = ComObject::None;
};

struct QueriedInterface {
    HResult result = kEFail;
    ComObject object = ComObject::None;
};

// The class extension's client callbacks (IDD_CX_CLIENT_CONFIG); the driver registers no I/O control.
struct IddCxClientConfig {
    NtStatus (*adapter_init_finished)(DriverHost& host, Object adapter, NtStatus init_status) = nullptr;
    NtStatus (*parse_monitor_description)(DriverHost& host, const MonitorDescription& description,
                                          std::span<MonitorModeRecord> mode_buffer, std::uint32_t& mode_count,
                                          std::uint32_t& preferred_mode_index) = nullptr;
    NtStatus (*monitor_get_default_modes)(DriverHost& host, Object monitor,
                                          std::span<MonitorModeRecord> mode_buffer, std::uint32_t& mode_count,
                                          std::uint32_t& preferred_mode_index) = nullptr;
    NtStatus (*monitor_query_target_modes)(DriverHost& host, Object monitor,
                                           std::span<TargetModeRecord> mode_buffer,
                                           std::uint32_t& mode_count) = nullptr;
    NtStatus (*adapter_commit_modes)(DriverHost& host, Object adapter) = nullptr;
    NtStatus (*monitor_assign_swap_chain)(DriverHost& host, Object monitor,
                                          const SwapChainAssignment& assignment) = nullptr;
    NtStatus (*monitor_unassign_swap_chain)(DriverHost& host, Object monitor) = nullptr;
};

enum class WaitResult { First, Second, Timeout, Failed };

class DriverHost {
  public:
    virtual ~DriverHost() = default;

    // Driver framework.
    virtual NtStatus WdfDriverCreate(Object driver_object, std::string_view registry_path,
                                     const ObjectAttributes& attributes, const DriverConfig& config) = 0;
    virtual void WdfDeviceInitSetPnpPowerEventCallbacks(DeviceInit init,
                                                        const PnpPowerCallbacks& callbacks) = 0;
    virtual NtStatus WdfDeviceCreate(DeviceInit init, const ObjectAttributes& attributes, Object& device) = 0;
    virtual void WdfObjectDelete(Object object) = 0;
    virtual void SetObjectContext(Object object, std::unique_ptr<ObjectContext> context) = 0;
    // The context the driver put into the object, or nullptr.
    virtual ObjectContext* GetObjectContext(Object object) = 0;

    // Indirect display class extension.
    virtual NtStatus IddCxDeviceInitConfig(DeviceInit init, const IddCxClientConfig& config) = 0;
    virtual NtStatus IddCxDeviceInitialize(Object device) = 0;
    virtual NtStatus IddCxAdapterInitAsync(Object device, const AdapterCaps& caps,
                                           const ObjectAttributes& attributes, Object& adapter) = 0;
    virtual NtStatus IddCxMonitorCreate(Object adapter, const MonitorInfo& info,
                                        const ObjectAttributes& attributes, Object& monitor) = 0;
    virtual NtStatus IddCxMonitorArrival(Object monitor) = 0;
    virtual HResult IddCxSwapChainSetDevice(Object swap_chain, ComObject dxgi_device) = 0;
    virtual AcquiredBuffer IddCxSwapChainReleaseAndAcquireBuffer(Object swap_chain) = 0;
    virtual HResult IddCxSwapChainFinishedProcessingFrame(Object swap_chain) = 0;

    // DXGI and Direct3D 11.
    virtual QueriedInterface CreateDxgiFactory() = 0;
    virtual QueriedInterface EnumAdapterByLuid(ComObject factory, Luid luid) = 0;
    virtual CreatedDevice D3D11CreateDevice(ComObject adapter) = 0;
    virtual QueriedInterface QueryDxgiDevice(ComObject d3d_device) = 0;
    virtual void Release(ComObject object) = 0;

    // Events.
    virtual Event CreateEvent(bool manual_reset, bool initially_signalled) = 0;
    virtual void SetEvent(Event event) = 0;
    virtual void CloseEvent(Event event) = 0;
    // Waits up to timeout_ms for either event; which one ended the wait, or the time-out.
    virtual WaitResult WaitForEither(Event first, Event second, std::uint32_t timeout_ms) = 0;

    // Multimedia class scheduler.
    virtual ThreadClassToken AvSetMmThreadCharacteristics(std::string_view task_name) = 0;
    virtual void AvRevertMmThreadCharacteristics(ThreadClassToken token) = 0;

    virtual Guid NewGuid() = 0;
    // The debugger channel: one piece of text as the driver wrote it (usually a line with its "\n").
    virtual void OutputDebugString(std::string_view text) = 0;
};

// One reference to a graphics object, given back when it goes.
class ComRef {
  public:
    ComRef() = default;
    ComRef(DriverHost& host, ComObject object) : host_(&host), object_(object) {}
    ~ComRef() { Reset(); }
    ComRef(ComRef&& other) noexcept
        : host_(other.host_), object_(std::exchange(other.object_, ComObject::None)) {}
    ComRef& operator=(ComRef&& other) noexcept {
        if (this != &other) {
            Reset();
            host_ = other.host_;
            object_ = std::exchange(other.object_, ComObject::None);
        }
        return *this;
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;

    ComObject get() const { return object_; }
    explicit operator bool() const { return object_ != ComObject::None; }
    void Reset() {
        if (host_ != nullptr && object_ != ComObject::None) {
            host_->Release(std::exchange(object_, ComObject::None));
        }
    }

  private:
    DriverHost* host_ = nullptr;
    ComObject object_ = ComObject::None;
};

// The driver library's entry: DriverEntry(host, driver object, registry path).
using DriverEntryFunction = NtStatus (*)(DriverHost& host, Object driver_object,
                                         std::string_view registry_path);
inline constexpr const char* kDriverEntrySymbol = "DriverEntry";

}  // namespace platform::vdisplay
