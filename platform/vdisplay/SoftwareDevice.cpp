#include "platform/vdisplay/SoftwareDevice.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/vdisplay/FakeSoftwareDevice.h"

namespace platform::vdisplay {

namespace {

std::mutex backend_mutex;
std::unique_ptr<DeviceBackend> installed_backend;

std::unique_ptr<DeviceBackend> DefaultBackend() {
    const char* setting = std::getenv("SELVARA_VDISPLAY");
    if (setting != nullptr && std::string_view(setting) == "fake") {
        return std::make_unique<FakeDeviceBackend>();
    }
    return MakeX11DeviceBackend();
}

class FakeDevice final : public SoftwareDevice {
  public:
    explicit FakeDevice(std::shared_ptr<FakeDeviceBackend::State> state) : state_(std::move(state)) {}
    ~FakeDevice() override {
        std::lock_guard lock(state_->mutex);
        --state_->open_devices;
        ++state_->closed;
    }

  private:
    std::shared_ptr<FakeDeviceBackend::State> state_;
};

}  // namespace

DeviceIdentity VirtualMonitorIdentity(const std::string& description) {
    DeviceIdentity identity;
    identity.enumerator_name = "NvVMonitor";
    identity.parent_instance = "HTREE\\ROOT\\0";
    identity.instance_id = "NvVMonitor";
    identity.hardware_ids = {"NvVMonitor"};
    identity.compatible_ids = {"NvVMonitor"};
    identity.capabilities = kCapabilityRemovable | kCapabilitySilentInstall | kCapabilityDriverRequired;
    identity.description = description;
    return identity;
}

HResult SwDeviceCreate(const DeviceIdentity& identity, DeviceCreated on_created,
                       std::unique_ptr<SoftwareDevice>& device) {
    std::lock_guard lock(backend_mutex);
    if (!installed_backend) {
        installed_backend = DefaultBackend();
    }
    return installed_backend->Create(identity, std::move(on_created), device);
}

void SetDeviceBackend(std::unique_ptr<DeviceBackend> backend) {
    std::lock_guard lock(backend_mutex);
    installed_backend = std::move(backend);
}

void DeviceReadyEvent::Set(HResult result) {
    std::lock_guard lock(mutex_);
    if (!result_) {
        result_ = result;
    }
    reported_.notify_all();
}

std::optional<HResult> DeviceReadyEvent::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    reported_.wait_for(lock, timeout, [&] { return result_.has_value(); });
    // Auto-reset: the report is consumed by the wait that sees it.
    return std::exchange(result_, std::nullopt);
}

HResult FakeDeviceBackend::Create(const DeviceIdentity& identity, DeviceCreated on_created,
                                  std::unique_ptr<SoftwareDevice>& device) {
    Completion completion = Completion::Success;
    HResult failure = kEFail;
    {
        std::lock_guard lock(state_->mutex);
        state_->created.push_back(identity);
        if (!Succeeded(state_->create_result)) {
            return state_->create_result;
        }
        ++state_->open_devices;
        completion = state_->completion;
        failure = state_->failure_result;
    }
    device = std::make_unique<FakeDevice>(state_);
    if (completion == Completion::Success) {
        on_created(kSOk, identity.instance_id);
    } else if (completion == Completion::Failure) {
        on_created(failure, identity.instance_id);
    }
    return kSOk;
}

std::shared_ptr<FakeDeviceBackend::State> UseFakeDevices() {
    auto backend = std::make_unique<FakeDeviceBackend>();
    std::shared_ptr<FakeDeviceBackend::State> state = backend->state();
    SetDeviceBackend(std::move(backend));
    return state;
}

}  // namespace platform::vdisplay
