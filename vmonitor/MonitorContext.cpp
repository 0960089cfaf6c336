#include "vmonitor/MonitorContext.h"

namespace vmonitor {

void MonitorContext::StartProcessing(vd::Object swap_chain, vd::Luid render_adapter,
                                     vd::Event new_frame_event) {
    std::lock_guard lock(mutex_);
    processor_.reset();
    auto device = std::make_shared<RenderDevice>(host_, render_adapter);
    if (!vd::Succeeded(device->Open())) {
        // The system offers a new swap chain later.
        host_.WdfObjectDelete(swap_chain);
        return;
    }
    processor_ = std::make_unique<SwapChainWorker>(host_, swap_chain, std::move(device), new_frame_event);
}

void MonitorContext::StopProcessing() {
    std::lock_guard lock(mutex_);
    processor_.reset();
}

}  // namespace vmonitor
