#pragma once
// A software-device backend for tests: it records each creation and close and reports as told.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vdisplay/SoftwareDevice.h"

namespace platform::vdisplay {

class FakeDeviceBackend final : public DeviceBackend {
  public:
    enum class Completion { Success, Failure, Never };

    // What the fake does and saw; shared with the test after the backend is installed.
    struct State {
        std::mutex mutex;
        HResult create_result = kSOk;  // a failure: Create fails at once
        Completion completion = Completion::Success;
        HResult failure_result = kEFail;  // reported by a Failure completion
        std::vector<DeviceIdentity> created;
        int open_devices = 0;
        int closed = 0;
    };

    explicit FakeDeviceBackend(std::shared_ptr<State> state = std::make_shared<State>())
        : state_(std::move(state)) {}

    std::shared_ptr<State> state() const { return state_; }
    HResult Create(const DeviceIdentity& identity, DeviceCreated on_created,
                   std::unique_ptr<SoftwareDevice>& device) override;

  private:
    std::shared_ptr<State> state_;
};

// Installs a fake backend and hands back its state.
std::shared_ptr<FakeDeviceBackend::State> UseFakeDevices();

}  // namespace platform::vdisplay
