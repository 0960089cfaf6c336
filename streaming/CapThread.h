#pragma once
// The live broadcast's system-sound worker: what the machine plays, captured from the default sink's
// monitor in place of the "virtual-audio-capturer" device.

#include "streaming/AudioCaptureThread.h"

namespace streaming {

class TCapThread : public TAudioCaptureThread {
  public:
    // Throws LiveException code 2 when the system sound cannot be opened (no sound server).
    TCapThread(int volume, TOutputStateReader outputState);
    ~TCapThread() override;
};

}  // namespace streaming
