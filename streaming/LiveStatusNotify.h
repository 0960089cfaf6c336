#pragma once
// Where the live pusher reports to the front end: 1 "OK", 0 "STOP", -1 an output or other failure, -2 a
// capture device that cannot be opened. Invoke runs on the main thread while the pusher's thread waits.
// Shared ownership stands for the reference count: the pusher holds it from construction to destruction.

#include <string>

namespace streaming {

class TLiveStatusNotify {
  public:
    virtual ~TLiveStatusNotify() = default;
    // message is UTF-8.
    virtual void Invoke(int code, const std::string& message) = 0;
};

}  // namespace streaming
