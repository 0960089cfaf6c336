#include "vmonitor/SwapChainWorker.h"

#include <utility>

namespace vmonitor {

SwapChainWorker::SwapChainWorker(vd::DriverHost& host, vd::Object swap_chain,
                                 std::shared_ptr<RenderDevice> device, vd::Event new_frame_event)
    : host_(host),
      swap_chain_(swap_chain),
      device_(std::move(device)),
      new_frame_event_(new_frame_event),
      stop_event_(host.CreateEvent(false, false)),
      thread_([this] { ThreadMain(); }) {}

SwapChainWorker::~SwapChainWorker() {
    host_.SetEvent(stop_event_);
    thread_.join();
    host_.CloseEvent(stop_event_);
    device_.reset();
}

void SwapChainWorker::ThreadMain() {
    const vd::ThreadClassToken thread_class = host_.AvSetMmThreadCharacteristics("Distribution");
    FrameLoop();
    // The system assigns a new swap chain when it still needs one.
    host_.WdfObjectDelete(std::exchange(swap_chain_, vd::Object::None));
    if (thread_class != vd::ThreadClassToken::None) {
        host_.AvRevertMmThreadCharacteristics(thread_class);
    }
}

void SwapChainWorker::FrameLoop() {
    const vd::QueriedInterface queried = host_.QueryDxgiDevice(device_->Device());
    if (!vd::Succeeded(queried.result)) {
        return;
    }
    const vd::ComRef dxgi_device(host_, queried.object);
    if (!vd::Succeeded(host_.IddCxSwapChainSetDevice(swap_chain_, dxgi_device.get()))) {
        return;
    }
    for (;;) {
        const vd::AcquiredBuffer buffer = host_.IddCxSwapChainReleaseAndAcquireBuffer(swap_chain_);
        if (buffer.result == vd::kEPending) {
            const vd::WaitResult woke = host_.WaitForEither(new_frame_event_, stop_event_, kFrameWaitMs);
            if (woke == vd::WaitResult::First || woke == vd::WaitResult::Timeout) {
                continue;
            }
            break;
        }
        if (!vd::Succeeded(buffer.result)) {
            break;  // for example a swap chain the system abandoned
        }
        // The frame is shown nowhere: give the surface back at once.
        vd::ComRef(host_, buffer.surface).Reset();
        if (!vd::Succeeded(host_.IddCxSwapChainFinishedProcessingFrame(swap_chain_))) {
            break;
        }
    }
}

}  // namespace vmonitor
