#include "vmonitor/SystemPorts.h"

#include <cstdio>
#include <string>

#include "platform/log/Log.h"

namespace vmonitor {

void SystemPorts::Debug(std::string_view text) {
    if (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
    }
    platform::log::Debug(text);
}

std::unique_ptr<platform::shm::SharedMemory> SystemPorts::CreateSharedSize() {
    return platform::shm::SharedMemory::Create(kSharedSizeName, kSharedSizeBytes);
}

vd::HResult SystemPorts::CreateDevice(const vd::DeviceIdentity& identity, vd::DeviceCreated on_created,
                                      std::unique_ptr<vd::SoftwareDevice>& device) {
    return vd::SwDeviceCreate(identity, std::move(on_created), device);
}

std::optional<vd::HResult> SystemPorts::WaitReady(vd::DeviceReadyEvent& ready,
                                                  std::chrono::milliseconds timeout) {
    return ready.Wait(timeout);
}

void SystemPorts::Print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void SystemPorts::PrepareKeys() {
    if (!keys_) {
        keys_ = std::make_unique<platform::console::KeyInput>();
    }
}

KeyEvent SystemPorts::NextKey() {
    PrepareKeys();
    const platform::console::KeyInput::Event event = keys_->Next();
    switch (event.kind) {
        case platform::console::KeyInput::Event::Kind::Key:
            return KeyEvent{KeyEvent::Kind::Key, event.key};
        case platform::console::KeyInput::Event::Kind::Signal:
            return KeyEvent{KeyEvent::Kind::Signal, 0, event.signal};
        case platform::console::KeyInput::Event::Kind::EndOfInput:
            break;
    }
    return KeyEvent{};
}

}  // namespace vmonitor
