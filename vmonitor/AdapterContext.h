#pragma once
// The display adapter of the device: its initialisation and the creation of its one monitor.

#include <cstdint>

#include "platform/vdisplay/DriverHost.h"

namespace vmonitor {

namespace vd = platform::vdisplay;

class AdapterContext {
  public:
    AdapterContext(vd::DriverHost& host, vd::Object device) : host_(host), device_(device) {}
    AdapterContext(const AdapterContext&) = delete;
    AdapterContext& operator=(const AdapterContext&) = delete;

    // Asks for the adapter's initialisation; on success the adapter object gets this context too.
    void StartAdapter();
    // Creates and announces the monitor on the connector.
    void FinishInit(std::uint32_t connector_index);

    vd::Object Device() const { return device_; }
    vd::Object Adapter() const { return adapter_; }

  private:
    vd::DriverHost& host_;
    vd::Object device_;
    vd::Object adapter_ = vd::Object::None;
};

}  // namespace vmonitor
