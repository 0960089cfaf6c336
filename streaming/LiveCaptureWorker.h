#pragma once
// What the live pusher and its output thread know of the three capture workers (screen, microphone,
// system sound). Each worker is a TMediaThread built by the pusher through its TLiveWorkerFactory
// (suspended, its device already open; a device that cannot be opened throws LiveException code 2),
// started by the pusher and destroyed by it. Its Execute runs the capture loop:
//   - create Fifo, State := kLiveRunning;
//   - wait (1 ms per try) while the owner's OutputState() is kLiveStarting and State is kLiveRunning;
//   - capture while State and OutputState() are both kLiveRunning and the thread is not terminated;
//   - State := kLiveStopped when the loop ends for any reason (also on a caught std::exception).
// State takes only kLiveStarting, kLiveRunning and kLiveStopped; the pusher writes kLiveStopped as its
// request to stop.

#include <atomic>
#include <cstdint>
#include <string>

#include "streaming/LiveState.h"
#include "streaming/MediaThread.h"
#include "streaming/PictureFifo.h"
#include "streaming/SampleFifo.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace streaming {

class TLiveCaptureWorker : public TMediaThread {
  public:
    TLiveState State{kLiveStarting};
};

// Fills Fifo with YUV420P pictures of the output size, one per frame interval, offered as it is.
class TLiveScreenWorker : public TLiveCaptureWorker {
  public:
    // Called on the main thread while the worker runs (TLivePusher::SetDevice); the worker reads the name
    // once per pass, so the swap and the read must not overlap.
    virtual void SetDeviceName(const std::string& device_name) = 0;

    TPictureFifo Fifo;
};

// Fills Fifo with decoded sample frames.
class TLiveAudioWorker : public TLiveCaptureWorker {
  public:
    // The opened decoder. Its sample rate, sample format, channel layout and time base are fixed before State
    // becomes kLiveRunning; the output thread reads them (mixer inputs, 20 ms chunks) and nothing else.
    virtual const AVCodecContext& DecoderContext() const = 0;

    TSampleFifo Fifo;
};

}  // namespace streaming
