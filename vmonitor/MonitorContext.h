#pragma once
// One monitor and the worker of its swap chain, if one is assigned.

#include <memory>
#include <mutex>

#include "platform/vdisplay/DriverHost.h"
#include "vmonitor/SwapChainWorker.h"

namespace vmonitor {

class MonitorContext {
  public:
    MonitorContext(vd::DriverHost& host, vd::Object monitor) : host_(host), monitor_(monitor) {}
    ~MonitorContext() { StopProcessing(); }
    MonitorContext(const MonitorContext&) = delete;
    MonitorContext& operator=(const MonitorContext&) = delete;

    // Stops any running worker first; a render device that cannot be opened deletes the swap chain.
    void StartProcessing(vd::Object swap_chain, vd::Luid render_adapter, vd::Event new_frame_event);
    void StopProcessing();
    vd::Object Monitor() const { return monitor_; }

  private:
    vd::DriverHost& host_;
    vd::Object monitor_;
    std::mutex mutex_;  // the frameworks may assign and unassign from different threads
    std::unique_ptr<SwapChainWorker> processor_;
};

}  // namespace vmonitor
