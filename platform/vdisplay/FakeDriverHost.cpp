#include "platform/vdisplay/FakeDriverHost.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace platform::vdisplay {

namespace {

const char* WaitName(WaitResult result) {
    switch (result) {
        case WaitResult::First:
            return "first";
        case WaitResult::Second:
            return "second";
        case WaitResult::Timeout:
            return "timeout";
        case WaitResult::Failed:
            break;
    }
    return "failed";
}

}  // namespace

FakeDriverHost::~FakeDriverHost() {
    if (device_ != Object::None && !IsDeleted(device_)) {
        RemoveDevice();
    }
}

// --- the frameworks' side ---

NtStatus FakeDriverHost::LoadDriver(DriverEntryFunction entry, std::string registry_path) {
    Object driver = NewObject("driver", Object::None, nullptr);
    {
        std::lock_guard lock(mutex_);
        driver_ = driver;
    }
    return entry(*this, driver, registry_path);
}

NtStatus FakeDriverHost::AddDevice() {
    DeviceAddCallback device_add = nullptr;
    Object driver = Object::None;
    DeviceInit init = DeviceInit::None;
    {
        std::lock_guard lock(mutex_);
        if (!driver_config_ || driver_config_->device_add == nullptr) {
            throw std::logic_error("no driver with a device-add callback");
        }
        device_add = driver_config_->device_add;
        driver = driver_;
        init = device_init_ = static_cast<DeviceInit>(next_id_++);
    }
    return device_add(*this, driver, init);
}

NtStatus FakeDriverHost::PowerUp() {
    D0EntryCallback d0_entry = nullptr;
    Object device = Object::None;
    {
        std::lock_guard lock(mutex_);
        if (!power_callbacks_ || power_callbacks_->d0_entry == nullptr || device_ == Object::None) {
            throw std::logic_error("no device with a D0 entry callback");
        }
        d0_entry = power_callbacks_->d0_entry;
        device = device_;
    }
    return d0_entry(*this, device, kPowerDeviceD3Final);
}

NtStatus FakeDriverHost::FinishAdapterInit(NtStatus init_status) {
    const std::optional<IddCxClientConfig> config = client_config();
    if (!config || config->adapter_init_finished == nullptr) {
        throw std::logic_error("no client configuration");
    }
    return config->adapter_init_finished(*this, adapter(), init_status);
}

Object FakeDriverHost::AssignSwapChain(Object monitor, std::vector<AcquireStep> script, Luid luid) {
    const std::optional<IddCxClientConfig> config = client_config();
    if (!config || config->monitor_assign_swap_chain == nullptr) {
        throw std::logic_error("no client configuration");
    }
    // No parent: the driver deletes its swap chains itself, after its worker has left them.
    Object chain = NewObject("swapchain", Object::None, nullptr);
    Event new_frame = CreateEvent(false, false);
    {
        std::lock_guard lock(mutex_);
        SwapChain& state = swap_chains_[chain];
        state.script = std::move(script);
        state.new_frame_event = new_frame;
    }
    config->monitor_assign_swap_chain(*this, monitor, SwapChainAssignment{chain, luid, new_frame});
    return chain;
}

NtStatus FakeDriverHost::UnassignSwapChain(Object monitor) {
    const std::optional<IddCxClientConfig> config = client_config();
    if (!config || config->monitor_unassign_swap_chain == nullptr) {
        throw std::logic_error("no client configuration");
    }
    return config->monitor_unassign_swap_chain(*this, monitor);
}

void FakeDriverHost::RemoveDevice() {
    DeleteTree(device());
}

bool FakeDriverHost::WaitForDeletion(Object object, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        auto it = objects_.find(object);
        return it != objects_.end() && it->second.deleted;
    });
}

bool FakeDriverHost::WaitUntilHolding(Object swap_chain, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        auto it = swap_chains_.find(swap_chain);
        return it != swap_chains_.end() && it->second.held_wait;
    });
}

// --- records ---

std::vector<std::string> FakeDriverHost::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> FakeDriverHost::DebugTexts() const {
    std::lock_guard lock(mutex_);
    return debug_texts_;
}

std::vector<RecordedWait> FakeDriverHost::Waits() const {
    std::lock_guard lock(mutex_);
    return waits_;
}

std::vector<RecordedMonitor> FakeDriverHost::Monitors() const {
    std::lock_guard lock(mutex_);
    return monitors_;
}

std::vector<std::string> FakeDriverHost::ThreadClasses() const {
    std::lock_guard lock(mutex_);
    return thread_classes_;
}

std::vector<std::string> FakeDriverHost::LiveComObjects() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> live;
    for (const auto& [handle, com] : coms_) {
        live.push_back(com.name);
    }
    return live;
}

int FakeDriverHost::OpenEvents() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(events_.size());
}

int FakeDriverHost::CallsOnDeletedObjects() const {
    std::lock_guard lock(mutex_);
    return calls_on_deleted_;
}

std::string FakeDriverHost::NameOf(Object object) const {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(object);
    return it == objects_.end() ? "unknown" : it->second.name;
}

std::optional<DriverConfig> FakeDriverHost::driver_config() const {
    std::lock_guard lock(mutex_);
    return driver_config_;
}

std::string FakeDriverHost::registry_path() const {
    std::lock_guard lock(mutex_);
    return registry_path_;
}

ObjectAttributes FakeDriverHost::driver_attributes() const {
    std::lock_guard lock(mutex_);
    return driver_attributes_;
}

std::optional<PnpPowerCallbacks> FakeDriverHost::power_callbacks() const {
    std::lock_guard lock(mutex_);
    return power_callbacks_;
}

std::optional<IddCxClientConfig> FakeDriverHost::client_config() const {
    std::lock_guard lock(mutex_);
    return client_config_;
}

ObjectAttributes FakeDriverHost::device_attributes() const {
    std::lock_guard lock(mutex_);
    return device_attributes_;
}

std::optional<AdapterCaps> FakeDriverHost::adapter_caps() const {
    std::lock_guard lock(mutex_);
    return adapter_caps_;
}

ObjectAttributes FakeDriverHost::adapter_attributes() const {
    std::lock_guard lock(mutex_);
    return adapter_attributes_;
}

Object FakeDriverHost::device() const {
    std::lock_guard lock(mutex_);
    return device_;
}

Object FakeDriverHost::adapter() const {
    std::lock_guard lock(mutex_);
    return adapter_;
}

bool FakeDriverHost::IsDeleted(Object object) const {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(object);
    return it != objects_.end() && it->second.deleted;
}

// --- helpers ---

Object FakeDriverHost::NewObject(const std::string& kind, Object parent, const ObjectAttributes* attributes) {
    std::lock_guard lock(mutex_);
    const Object object = static_cast<Object>(next_id_++);
    FakeObject& entry = objects_[object];
    entry.name = kind + std::to_string(++kind_counts_[kind]);
    entry.parent = parent;
    if (attributes != nullptr) {
        entry.cleanup = attributes->cleanup;
    }
    return object;
}

ComObject FakeDriverHost::NewCom(const std::string& kind) {
    // Called with the lock held.
    const ComObject object = static_cast<ComObject>(next_id_++);
    coms_[object] = FakeCom{kind + std::to_string(++kind_counts_[kind]), 1};
    return object;
}

void FakeDriverHost::Record(std::string call) {
    // Called with the lock held.
    calls_.push_back(std::move(call));
    changed_.notify_all();
}

bool FakeDriverHost::CheckAlive(Object object) {
    // Called with the lock held.
    auto it = objects_.find(object);
    if (it == objects_.end() || it->second.deleted) {
        ++calls_on_deleted_;
        return false;
    }
    return true;
}

void FakeDriverHost::DeleteTree(Object object) {
    std::vector<Object> children;
    CleanupCallback cleanup = nullptr;
    {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(object);
        if (it == objects_.end() || it->second.deleted) {
            return;
        }
        for (const auto& [child, entry] : objects_) {
            if (entry.parent == object && !entry.deleted) {
                children.push_back(child);
            }
        }
        cleanup = it->second.cleanup;
    }
    for (Object child : children) {
        DeleteTree(child);
    }
    if (cleanup != nullptr) {
        cleanup(*this, object);
    }
    std::unique_ptr<ObjectContext> context;
    {
        std::lock_guard lock(mutex_);
        FakeObject& entry = objects_.at(object);
        entry.deleted = true;
        context = std::move(entry.context);
        Record("deleted " + entry.name);
        auto chain = swap_chains_.find(object);
        if (chain != swap_chains_.end()) {
            events_.erase(chain->second.new_frame_event);
        }
    }
    // A monitor's context stops its worker, which calls back into the fake.
    context.reset();
}

FakeDriverHost::SwapChain* FakeDriverHost::ChainOf(Event new_frame_event) {
    for (auto& [object, chain] : swap_chains_) {
        if (chain.new_frame_event == new_frame_event) {
            return &chain;
        }
    }
    return nullptr;
}

bool FakeDriverHost::TakeSignal(Event event) {
    auto it = events_.find(event);
    if (it == events_.end() || !it->second.signalled) {
        return false;
    }
    if (!it->second.manual_reset) {
        it->second.signalled = false;
    }
    return true;
}

// --- DriverHost ---

NtStatus FakeDriverHost::WdfDriverCreate(Object driver_object, std::string_view registry_path,
                                         const ObjectAttributes& attributes, const DriverConfig& config) {
    std::lock_guard lock(mutex_);
    Record("WdfDriverCreate " + objects_[driver_object].name);
    registry_path_ = std::string(registry_path);
    driver_attributes_ = attributes;
    if (!Succeeded(failures.driver_create)) {
        return failures.driver_create;
    }
    driver_config_ = config;
    return kStatusSuccess;
}

void FakeDriverHost::WdfDeviceInitSetPnpPowerEventCallbacks(DeviceInit init,
                                                            const PnpPowerCallbacks& callbacks) {
    std::lock_guard lock(mutex_);
    Record(init == device_init_ ? "WdfDeviceInitSetPnpPowerEventCallbacks"
                                : "WdfDeviceInitSetPnpPowerEventCallbacks on a stale init");
    power_callbacks_ = callbacks;
}

NtStatus FakeDriverHost::WdfDeviceCreate(DeviceInit init, const ObjectAttributes& attributes,
                                         Object& device) {
    {
        std::lock_guard lock(mutex_);
        Record("WdfDeviceCreate " + attributes.context_type);
        device_attributes_ = attributes;
        if (init != device_init_ || !Succeeded(failures.device_create)) {
            return init != device_init_ ? kStatusInvalidParameter : failures.device_create;
        }
    }
    device = NewObject("device", Object::None, &attributes);
    std::lock_guard lock(mutex_);
    device_ = device;
    return kStatusSuccess;
}

void FakeDriverHost::WdfObjectDelete(Object object) {
    {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(object);
        if (it == objects_.end() || it->second.deleted) {
            ++calls_on_deleted_;
            return;
        }
        Record("WdfObjectDelete " + it->second.name);
    }
    DeleteTree(object);
}

void FakeDriverHost::SetObjectContext(Object object, std::unique_ptr<ObjectContext> context) {
    std::unique_ptr<ObjectContext> previous;
    std::lock_guard lock(mutex_);
    if (!CheckAlive(object)) {
        return;
    }
    previous = std::exchange(objects_.at(object).context, std::move(context));
    if (previous) {
        throw std::logic_error("context set twice on " + objects_.at(object).name);
    }
}

ObjectContext* FakeDriverHost::GetObjectContext(Object object) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(object);
    return it == objects_.end() ? nullptr : it->second.context.get();
}

NtStatus FakeDriverHost::IddCxDeviceInitConfig(DeviceInit init, const IddCxClientConfig& config) {
    std::lock_guard lock(mutex_);
    Record("IddCxDeviceInitConfig");
    if (init != device_init_) {
        return kStatusInvalidParameter;
    }
    client_config_ = config;
    return failures.device_init_config;
}

NtStatus FakeDriverHost::IddCxDeviceInitialize(Object device) {
    std::lock_guard lock(mutex_);
    Record("IddCxDeviceInitialize " + objects_[device].name);
    return failures.device_initialize;
}

NtStatus FakeDriverHost::IddCxAdapterInitAsync(Object device, const AdapterCaps& caps,
                                               const ObjectAttributes& attributes, Object& adapter) {
    {
        std::lock_guard lock(mutex_);
        if (!CheckAlive(device)) {
            return kStatusInvalidParameter;
        }
        Record("IddCxAdapterInitAsync " + objects_.at(device).name);
        adapter_caps_ = caps;
        adapter_attributes_ = attributes;
        if (!Succeeded(failures.adapter_init)) {
            return failures.adapter_init;
        }
    }
    adapter = NewObject("adapter", device, &attributes);
    std::lock_guard lock(mutex_);
    adapter_ = adapter;
    return kStatusSuccess;
}

NtStatus FakeDriverHost::IddCxMonitorCreate(Object adapter, const MonitorInfo& info,
                                            const ObjectAttributes& attributes, Object& monitor) {
    {
        std::lock_guard lock(mutex_);
        if (!CheckAlive(adapter)) {
            return kStatusInvalidParameter;
        }
        Record("IddCxMonitorCreate " + std::to_string(info.connector_index));
        if (!Succeeded(failures.monitor_create)) {
            return failures.monitor_create;
        }
    }
    monitor = NewObject("monitor", adapter, &attributes);
    std::lock_guard lock(mutex_);
    RecordedMonitor record;
    record.monitor = monitor;
    record.monitor_type = info.monitor_type;
    record.connector_index = info.connector_index;
    record.description_type = info.description.type;
    record.description.assign(info.description.data.begin(), info.description.data.end());
    record.container_id = info.container_id;
    record.context_type = attributes.context_type;
    monitors_.push_back(std::move(record));
    return kStatusSuccess;
}

NtStatus FakeDriverHost::IddCxMonitorArrival(Object monitor) {
    std::lock_guard lock(mutex_);
    if (!CheckAlive(monitor)) {
        return kStatusInvalidParameter;
    }
    Record("IddCxMonitorArrival " + objects_.at(monitor).name);
    for (RecordedMonitor& record : monitors_) {
        if (record.monitor == monitor) {
            record.arrived = true;
        }
    }
    return kStatusSuccess;
}

HResult FakeDriverHost::IddCxSwapChainSetDevice(Object swap_chain, ComObject dxgi_device) {
    std::lock_guard lock(mutex_);
    if (!CheckAlive(swap_chain)) {
        return kEFail;
    }
    Record("IddCxSwapChainSetDevice " + objects_.at(swap_chain).name + " " +
           (coms_.count(dxgi_device) != 0 ? coms_.at(dxgi_device).name : "unknown"));
    return failures.set_device;
}

AcquiredBuffer FakeDriverHost::IddCxSwapChainReleaseAndAcquireBuffer(Object swap_chain) {
    std::lock_guard lock(mutex_);
    if (!CheckAlive(swap_chain)) {
        return AcquiredBuffer{kEFail};
    }
    Record("IddCxSwapChainReleaseAndAcquireBuffer " + objects_.at(swap_chain).name);
    SwapChain& chain = swap_chains_.at(swap_chain);
    chain.quiet_wait = false;
    if (chain.next_step >= chain.script.size()) {
        chain.holding = true;
        return AcquiredBuffer{kEPending};
    }
    const AcquireStep step = chain.script[chain.next_step++];
    switch (step.kind) {
        case AcquireStep::Kind::PendingWithFrame:
            events_[chain.new_frame_event].signalled = true;
            return AcquiredBuffer{kEPending};
        case AcquireStep::Kind::PendingQuiet:
            chain.quiet_wait = true;
            return AcquiredBuffer{kEPending};
        case AcquireStep::Kind::Frame:
            chain.finish_pending = true;
            chain.finish_result = step.result;
            return AcquiredBuffer{kSOk, NewCom("surface")};
        case AcquireStep::Kind::Fail:
            break;
    }
    return AcquiredBuffer{step.result};
}

HResult FakeDriverHost::IddCxSwapChainFinishedProcessingFrame(Object swap_chain) {
    std::lock_guard lock(mutex_);
    if (!CheckAlive(swap_chain)) {
        return kEFail;
    }
    Record("IddCxSwapChainFinishedProcessingFrame " + objects_.at(swap_chain).name);
    SwapChain& chain = swap_chains_.at(swap_chain);
    if (!chain.finish_pending) {
        return kEFail;
    }
    chain.finish_pending = false;
    return chain.finish_result;
}

QueriedInterface FakeDriverHost::CreateDxgiFactory() {
    std::lock_guard lock(mutex_);
    Record("CreateDXGIFactory2");
    if (!Succeeded(failures.create_factory)) {
        return QueriedInterface{failures.create_factory};
    }
    return QueriedInterface{kSOk, NewCom("factory")};
}

QueriedInterface FakeDriverHost::EnumAdapterByLuid(ComObject factory, Luid luid) {
    std::lock_guard lock(mutex_);
    Record("EnumAdapterByLuid " + std::to_string(luid.high_part) + ":" + std::to_string(luid.low_part));
    if (coms_.count(factory) == 0) {
        return QueriedInterface{kEFail};
    }
    if (!Succeeded(failures.enum_adapter)) {
        return QueriedInterface{failures.enum_adapter};
    }
    return QueriedInterface{kSOk, NewCom("dxgiadapter")};
}

CreatedDevice FakeDriverHost::D3D11CreateDevice(ComObject adapter) {
    std::lock_guard lock(mutex_);
    Record("D3D11CreateDevice");
    if (coms_.count(adapter) == 0) {
        return CreatedDevice{kEFail};
    }
    if (!Succeeded(failures.create_device)) {
        return CreatedDevice{failures.create_device};
    }
    const ComObject device = NewCom("d3ddevice");
    return CreatedDevice{kSOk, device, NewCom("d3dcontext")};
}

QueriedInterface FakeDriverHost::QueryDxgiDevice(ComObject d3d_device) {
    std::lock_guard lock(mutex_);
    Record("QueryDxgiDevice");
    if (coms_.count(d3d_device) == 0) {
        return QueriedInterface{kEFail};
    }
    if (!Succeeded(failures.query_dxgi_device)) {
        return QueriedInterface{failures.query_dxgi_device};
    }
    return QueriedInterface{kSOk, NewCom("dxgidevice")};
}

void FakeDriverHost::Release(ComObject object) {
    std::lock_guard lock(mutex_);
    auto it = coms_.find(object);
    if (it == coms_.end()) {
        Record("Release of an unknown object");
        return;
    }
    Record("Release " + it->second.name);
    if (--it->second.references == 0) {
        coms_.erase(it);
    }
}

Event FakeDriverHost::CreateEvent(bool manual_reset, bool initially_signalled) {
    std::lock_guard lock(mutex_);
    const Event event = static_cast<Event>(next_id_++);
    events_[event] = FakeEvent{manual_reset, initially_signalled};
    return event;
}

void FakeDriverHost::SetEvent(Event event) {
    std::lock_guard lock(mutex_);
    auto it = events_.find(event);
    if (it != events_.end()) {
        it->second.signalled = true;
        changed_.notify_all();
    }
}

void FakeDriverHost::CloseEvent(Event event) {
    std::lock_guard lock(mutex_);
    events_.erase(event);
}

WaitResult FakeDriverHost::WaitForEither(Event first, Event second, std::uint32_t timeout_ms) {
    std::unique_lock lock(mutex_);
    SwapChain* chain = ChainOf(first);
    const bool holding = chain != nullptr && chain->holding;
    const bool quiet = chain != nullptr && chain->quiet_wait;
    if (holding) {
        chain->held_wait = true;
        changed_.notify_all();
    }
    WaitResult result = WaitResult::Timeout;
    auto signalled = [&] {
        if (events_.count(first) == 0 || events_.count(second) == 0) {
            result = WaitResult::Failed;
            return true;
        }
        // As WaitForMultipleObjects: the first handle wins when both are signalled.
        if (TakeSignal(first)) {
            result = WaitResult::First;
            return true;
        }
        if (TakeSignal(second)) {
            result = WaitResult::Second;
            return true;
        }
        return false;
    };
    if (holding) {
        changed_.wait(lock, signalled);
    } else if (quiet || !signalled()) {
        // A quiet step runs to the time-out unless the stop event comes; an unscripted wait waits for real.
        changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), signalled);
    }
    chain = ChainOf(first);
    if (chain != nullptr) {
        chain->held_wait = false;
    }
    waits_.push_back(RecordedWait{timeout_ms, result});
    Record(std::string("WaitForEither ") + std::to_string(timeout_ms) + " " + WaitName(result));
    return result;
}

ThreadClassToken FakeDriverHost::AvSetMmThreadCharacteristics(std::string_view task_name) {
    std::lock_guard lock(mutex_);
    Record("AvSetMmThreadCharacteristics " + std::string(task_name));
    thread_classes_.emplace_back(task_name);
    return static_cast<ThreadClassToken>(next_id_++);
}

void FakeDriverHost::AvRevertMmThreadCharacteristics(ThreadClassToken token) {
    std::lock_guard lock(mutex_);
    Record(token == ThreadClassToken::None ? "AvRevertMmThreadCharacteristics of none"
                                           : "AvRevertMmThreadCharacteristics");
}

Guid FakeDriverHost::NewGuid() {
    std::lock_guard lock(mutex_);
    Record("CoCreateGuid");
    Guid guid{};
    guid[0] = 0x4E;
    guid[15] = ++guid_counter_;
    return guid;
}

void FakeDriverHost::OutputDebugString(std::string_view text) {
    std::lock_guard lock(mutex_);
    debug_texts_.emplace_back(text);
}

}  // namespace platform::vdisplay
