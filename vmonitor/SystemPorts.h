#pragma once
// The device program's ports on the real system: platform/log, the named shared memory, the installed device
// backend, the real clock, standard output and the console's keys.

#include <memory>

#include "platform/console/KeyInput.h"
#include "vmonitor/DeviceProgram.h"

namespace vmonitor {

class SystemPorts : public DeviceProgramPorts {
  public:
    void Debug(std::string_view text) override;
    std::unique_ptr<platform::shm::SharedMemory> CreateSharedSize() override;
    vd::HResult CreateDevice(const vd::DeviceIdentity& identity, vd::DeviceCreated on_created,
                             std::unique_ptr<vd::SoftwareDevice>& device) override;
    std::optional<vd::HResult> WaitReady(vd::DeviceReadyEvent& ready,
                                         std::chrono::milliseconds timeout) override;
    void Print(std::string_view text) override;
    // Reads keys through a KeyInput made on first use (terminal set, stop signals taken).
    KeyEvent NextKey() override;

    // Sets the terminal and takes the stop signals now (call on the main thread before threads start).
    void PrepareKeys();
    // Gives the terminal and the signals back.
    void ReleaseKeys() { keys_.reset(); }

  private:
    std::unique_ptr<platform::console::KeyInput> keys_;
};

}  // namespace vmonitor
