#pragma once
// A test endpoint served by the thread that made it (the test's own ProcessMessages or event loop), logging
// what reaches it.

#include <string>

#include "ReceivedLog.h"

namespace suite_test {

class RecordingEndpoint : public ReceivedLog {
  public:
    RecordingEndpoint(std::string class_name, std::string caption, EndpointReplies replies = {});

    platform::bus::HWND Handle() const { return endpoint_.Handle(); }

  private:
    platform::bus::Endpoint endpoint_;
};

}  // namespace suite_test
