#include "vmonitor/RenderDevice.h"

namespace vmonitor {

vd::HResult RenderDevice::Open() {
    const vd::QueriedInterface factory = host_.CreateDxgiFactory();
    if (!vd::Succeeded(factory.result)) {
        return factory.result;
    }
    factory_ = vd::ComRef(host_, factory.object);
    const vd::QueriedInterface adapter = host_.EnumAdapterByLuid(factory_.get(), adapter_luid_);
    if (!vd::Succeeded(adapter.result)) {
        return adapter.result;
    }
    adapter_ = vd::ComRef(host_, adapter.object);
    device_context_.Reset();
    device_.Reset();
    const vd::CreatedDevice created = host_.D3D11CreateDevice(adapter_.get());
    if (vd::Succeeded(created.result)) {
        device_ = vd::ComRef(host_, created.device);
        device_context_ = vd::ComRef(host_, created.immediate_context);
    }
    return created.result;
}

}  // namespace vmonitor
