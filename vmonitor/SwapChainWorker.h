#pragma once
// Takes the frames the system renders for the monitor and gives them back at once, on a thread of its own
// that ends with the object.

#include <memory>
#include <thread>

#include "platform/vdisplay/DriverHost.h"
#include "vmonitor/RenderDevice.h"

namespace vmonitor {

class SwapChainWorker {
  public:
    // The longest the loop waits for a frame, so the system never waits on the driver.
    static constexpr std::uint32_t kFrameWaitMs = 16;

    SwapChainWorker(vd::DriverHost& host, vd::Object swap_chain, std::shared_ptr<RenderDevice> device,
                    vd::Event new_frame_event);
    // Signals the stop event and joins the thread (no time-out: it sees the event within one wait).
    ~SwapChainWorker();
    SwapChainWorker(const SwapChainWorker&) = delete;
    SwapChainWorker& operator=(const SwapChainWorker&) = delete;

  private:
    void ThreadMain();
    void FrameLoop();

    vd::DriverHost& host_;
    vd::Object swap_chain_;
    std::shared_ptr<RenderDevice> device_;
    vd::Event new_frame_event_;
    vd::Event stop_event_;
    std::thread thread_;  // last: it starts once everything above is set
};

}  // namespace vmonitor
