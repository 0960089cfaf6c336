#pragma once
// How the live pusher reports to Skylo's front end. The pusher holds its notifier from construction to
// destruction (a shared reference) and calls Invoke on the main thread only, waiting until it returns
// (Qt::BlockingQueuedConnection from the pusher's thread).
//
// Codes: 1 "OK" (every part runs), 0 "STOP" (the cycle's watch ended), -1 the message of an output that
// cannot be opened or of another failure, -2 the message of a capture device that cannot be opened (the
// pusher then ends).

#include <string>

class TLiveStatusNotify {
  public:
    virtual ~TLiveStatusNotify() = default;
    // message is UTF-8.
    virtual void Invoke(int code, const std::string& message) = 0;
};
