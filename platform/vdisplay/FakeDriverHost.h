#pragma once
// A driver host for tests: it plays the frameworks' side (loads the driver, adds the device, powers it up,
// finishes the adapter initialisation, assigns scripted swap chains), records every call the driver makes and
// can be told to fail any of them. Objects get readable names ("device1", "swapchain2", "surface3") in the
// records. Thread-safe: swap-chain workers call it from their own threads.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/vdisplay/DriverHost.h"

namespace platform::vdisplay {

// One answer of IddCxSwapChainReleaseAndAcquireBuffer. After the last step of its script a swap chain stays
// pending and holds the next wait until one of its events is signalled, whatever the time-out.
struct AcquireStep {
    enum class Kind {
        PendingWithFrame,  // E_PENDING; the system signals the new-frame event at once
        PendingQuiet,      // E_PENDING; no frame comes, so the wait runs to its time-out
        Frame,             // success with a surface; finishing the frame answers result
        Fail,              // result, a failure
    };
    Kind kind = Kind::PendingWithFrame;
    HResult result = kSOk;

    static AcquireStep Pending() { return {Kind::PendingWithFrame, kEPending}; }
    static AcquireStep Quiet() { return {Kind::PendingQuiet, kEPending}; }
    static AcquireStep Frame(HResult finish_result = kSOk) { return {Kind::Frame, finish_result}; }
    static AcquireStep Fail(HResult result) { return {Kind::Fail, result}; }
};

// Statuses the fake answers; success unless a test sets one.
struct FakeFailures {
    NtStatus driver_create = kStatusSuccess;
    NtStatus device_init_config = kStatusSuccess;
    NtStatus device_create = kStatusSuccess;
    NtStatus device_initialize = kStatusSuccess;
    NtStatus adapter_init = kStatusSuccess;
    NtStatus monitor_create = kStatusSuccess;
    HResult create_factory = kSOk;
    HResult enum_adapter = kSOk;
    HResult create_device = kSOk;
    HResult query_dxgi_device = kSOk;
    HResult set_device = kSOk;
};

struct RecordedMonitor {
    Object monitor = Object::None;
    std::uint32_t monitor_type = 0;
    std::uint32_t connector_index = 0;
    MonitorDescriptionType description_type = MonitorDescriptionType::Uninitialized;
    std::vector<std::uint8_t> description;
    Guid container_id{};
    std::string context_type;
    bool arrived = false;
};

struct RecordedWait {
    std::uint32_t timeout_ms = 0;
    WaitResult result = WaitResult::Failed;
};

class FakeDriverHost final : public DriverHost {
  public:
    static constexpr const char* kRegistryPath =
        "\\Registry\\Machine\\System\\CurrentControlSet\\Services\\NvVMonitor";
    static constexpr std::uint32_t kPowerDeviceD3Final = 5;

    FakeDriverHost() = default;
    // Deletes what the driver left (as the device's removal would), so its workers end before the fake.
    ~FakeDriverHost() override;

    FakeFailures failures;

    // The frameworks' side.
    NtStatus LoadDriver(DriverEntryFunction entry, std::string registry_path = kRegistryPath);
    NtStatus AddDevice();
    NtStatus PowerUp();
    NtStatus FinishAdapterInit(NtStatus init_status = kStatusSuccess);
    // A new swap chain (with its new-frame event) that plays script, assigned to monitor.
    Object AssignSwapChain(Object monitor, std::vector<AcquireStep> script, Luid luid = {0x1234, 0});
    NtStatus UnassignSwapChain(Object monitor);
    // Deletes the device with its adapter and monitors (children first), each after its cleanup callback.
    void RemoveDevice();

    // Waits (up to timeout) until the object was deleted / the swap chain holds a wait after its script.
    bool WaitForDeletion(Object object, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool WaitUntilHolding(Object swap_chain, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Records.
    std::vector<std::string> Calls() const;
    std::vector<std::string> DebugTexts() const;
    std::vector<RecordedWait> Waits() const;
    std::vector<RecordedMonitor> Monitors() const;
    std::vector<std::string> ThreadClasses() const;
    // Graphics objects whose references were not all given back, and events not closed.
    std::vector<std::string> LiveComObjects() const;
    int OpenEvents() const;
    // Calls the driver made on an object after it was deleted.
    int CallsOnDeletedObjects() const;
    std::string NameOf(Object object) const;

    std::optional<DriverConfig> driver_config() const;
    std::string registry_path() const;
    ObjectAttributes driver_attributes() const;
    std::optional<PnpPowerCallbacks> power_callbacks() const;
    std::optional<IddCxClientConfig> client_config() const;
    ObjectAttributes device_attributes() const;
    std::optional<AdapterCaps> adapter_caps() const;
    ObjectAttributes adapter_attributes() const;
    Object device() const;
    Object adapter() const;
    bool IsDeleted(Object object) const;

    // DriverHost.
    NtStatus WdfDriverCreate(Object driver_object, std::string_view registry_path,
                             const ObjectAttributes& attributes, const DriverConfig& config) override;
    void WdfDeviceInitSetPnpPowerEventCallbacks(DeviceInit init, const PnpPowerCallbacks& callbacks) override;
    NtStatus WdfDeviceCreate(DeviceInit init, const ObjectAttributes& attributes, Object& device) override;
    void WdfObjectDelete(Object object) override;
    void SetObjectContext(Object object, std::unique_ptr<ObjectContext> context) override;
    ObjectContext* GetObjectContext(Object object) override;
    NtStatus IddCxDeviceInitConfig(DeviceInit init, const IddCxClientConfig& config) override;
    NtStatus IddCxDeviceInitialize(Object device) override;
    NtStatus IddCxAdapterInitAsync(Object device, const AdapterCaps& caps, const ObjectAttributes& attributes,
                                   Object& adapter) override;
    NtStatus IddCxMonitorCreate(Object adapter, const MonitorInfo& info, const ObjectAttributes& attributes,
                                Object& monitor) override;
    NtStatus IddCxMonitorArrival(Object monitor) override;
    HResult IddCxSwapChainSetDevice(Object swap_chain, ComObject dxgi_device) override;
    AcquiredBuffer IddCxSwapChainReleaseAndAcquireBuffer(Object swap_chain) override;
    HResult IddCxSwapChainFinishedProcessingFrame(Object swap_chain) override;
    QueriedInterface CreateDxgiFactory() override;
    QueriedInterface EnumAdapterByLuid(ComObject factory, Luid luid) override;
    CreatedDevice D3D11CreateDevice(ComObject adapter) override;
    QueriedInterface QueryDxgiDevice(ComObject d3d_device) override;
    void Release(ComObject object) override;
    Event CreateEvent(bool manual_reset, bool initially_signalled) override;
    void SetEvent(Event event) override;
    void CloseEvent(Event event) override;
    WaitResult WaitForEither(Event first, Event second, std::uint32_t timeout_ms) override;
    ThreadClassToken AvSetMmThreadCharacteristics(std::string_view task_name) override;
    void AvRevertMmThreadCharacteristics(ThreadClassToken token) override;
    Guid NewGuid() override;
    void OutputDebugString(std::string_view text) override;

  private:
    struct FakeObject {
        std::string name;
        Object parent = Object::None;
        CleanupCallback cleanup = nullptr;
        std::unique_ptr<ObjectContext> context;
        bool deleted = false;
    };
    struct SwapChain {
        std::vector<AcquireStep> script;
        std::size_t next_step = 0;
        Event new_frame_event = Event::None;
        bool quiet_wait = false;  // the next wait runs to its time-out
        bool holding = false;     // script over: the wait ignores its time-out
        bool held_wait = false;   // a worker sits in such a wait
        bool finish_pending = false;
        HResult finish_result = kSOk;
    };
    struct FakeEvent {
        bool manual_reset = false;
        bool signalled = false;
    };
    struct FakeCom {
        std::string name;
        int references = 1;
    };

    Object NewObject(const std::string& kind, Object parent, const ObjectAttributes* attributes);
    ComObject NewCom(const std::string& kind);
    void Record(std::string call);
    bool CheckAlive(Object object);  // counts a call on a deleted object
    // Deletes object and its children; the cleanups run and the contexts go without the lock held.
    void DeleteTree(Object object);
    SwapChain* ChainOf(Event new_frame_event);
    bool TakeSignal(Event event);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t next_id_ = 1;
    std::map<std::string, int> kind_counts_;
    std::map<Object, FakeObject> objects_;
    std::map<Object, SwapChain> swap_chains_;
    std::map<Event, FakeEvent> events_;
    std::map<ComObject, FakeCom> coms_;
    std::vector<std::string> calls_;
    std::vector<std::string> debug_texts_;
    std::vector<RecordedWait> waits_;
    std::vector<RecordedMonitor> monitors_;
    std::vector<std::string> thread_classes_;
    int calls_on_deleted_ = 0;
    std::uint8_t guid_counter_ = 0;

    Object driver_ = Object::None;
    std::string registry_path_;
    std::optional<DriverConfig> driver_config_;
    ObjectAttributes driver_attributes_;
    DeviceInit device_init_ = DeviceInit::None;
    std::optional<PnpPowerCallbacks> power_callbacks_;
    std::optional<IddCxClientConfig> client_config_;
    ObjectAttributes device_attributes_;
    Object device_ = Object::None;
    std::optional<AdapterCaps> adapter_caps_;
    ObjectAttributes adapter_attributes_;
    Object adapter_ = Object::None;
};

}  // namespace platform::vdisplay
