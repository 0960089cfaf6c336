#pragma once
// What the microphone and the system-sound workers share: a "pulse" input opened at construction, and the
// capture loop that decodes its packets into the sample FIFO the output thread mixes from.

#include <string>

#include "streaming/CaptureInput.h"
#include "streaming/LiveCaptureWorker.h"
#include "streaming/OutputStateReader.h"

namespace streaming {

class TAudioCaptureThread : public TLiveAudioWorker {
  public:
    ~TAudioCaptureThread() override;

    const AVCodecContext& DecoderContext() const override { return *Capture.Decoder; }

  protected:
    // stop_check_after_read: the microphone also leaves right after a read when asked to stop.
    TAudioCaptureThread(int volume, TOutputStateReader outputState, bool stop_check_after_read);

    // Opens the pulse source; throws LiveException code 2 with the texts of the failing step.
    void Open(const std::string& source, AVDictionary** options, const TCaptureTexts& texts);

    void Execute() override;

    int Volume = 0;  // as given at construction; the mixer takes the pusher's current volumes

  private:
    void CaptureLoop();
    bool Running() const;

    TCaptureInput Capture;
    TOutputStateReader OutputState;
    bool StopCheckAfterRead = false;
};

}  // namespace streaming
