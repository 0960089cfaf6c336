#pragma once
// The Direct3D device on the render adapter the system names for a swap chain.

#include "platform/vdisplay/DriverHost.h"

namespace vmonitor {

namespace vd = platform::vdisplay;

class RenderDevice {
  public:
    RenderDevice(vd::DriverHost& host, vd::Luid adapter_luid) : host_(host), adapter_luid_(adapter_luid) {}
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Factory, adapter by LUID, then the device and its immediate context; the first failure's status.
    vd::HResult Open();
    vd::ComObject Device() const { return device_.get(); }

  private:
    vd::DriverHost& host_;
    vd::Luid adapter_luid_;
    vd::ComRef factory_;
    vd::ComRef adapter_;
    vd::ComRef device_;
    vd::ComRef device_context_;
};

}  // namespace vmonitor
