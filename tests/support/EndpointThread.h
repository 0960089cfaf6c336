#pragma once
// A logging test endpoint on a thread of its own that serves it until destroyed, like another program's
// window.

#include <atomic>
#include <string>
#include <thread>

#include "ReceivedLog.h"

namespace suite_test {

class EndpointThread : public ReceivedLog {
  public:
    EndpointThread(std::string class_name, std::string caption, EndpointReplies replies = {});
    ~EndpointThread();
    EndpointThread(const EndpointThread&) = delete;
    EndpointThread& operator=(const EndpointThread&) = delete;

    platform::bus::HWND Handle() const { return handle_; }

  private:
    std::atomic<bool> stop_ = false;
    platform::bus::HWND handle_ = platform::bus::kNoWindow;
    std::thread thread_;
};

}  // namespace suite_test
