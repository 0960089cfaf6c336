#pragma once
// The live broadcast's microphone worker: the microphone of the shared list with the friendly name the
// front end resolved, captured at 44100 Hz.

#include <string>

#include "streaming/AudioCaptureThread.h"

namespace streaming {

class TMicThread : public TAudioCaptureThread {
  public:
    // Throws LiveException code 2 when the microphone cannot be opened; a name that is not in the
    // microphone list fails as a device that does not open ("audio=" + the name).
    TMicThread(const std::string& deviceName, int volume, TOutputStateReader outputState);
    ~TMicThread() override;

  private:
    std::string DeviceName;  // the friendly name, UTF-8
};

}  // namespace streaming
