#pragma once
// How the live pusher builds the capture workers of each cycle (on the pusher's thread, in the order
// screen, microphone, system sound). The program installs the factory of the real workers with
// TLivePusher::SetWorkerFactory; tests install their own.

#include <memory>
#include <string>

#include "streaming/LiveCaptureWorker.h"

namespace streaming {

class TLivePusher;

class TLiveWorkerFactory {
  public:
    virtual ~TLiveWorkerFactory() = default;

    // Each call opens its device completely and throws LiveException(kLiveCaptureError, text) when it
    // cannot; the returned worker is suspended with State kLiveStarting.
    virtual std::unique_ptr<TLiveScreenWorker> CreateScreen(const std::string& device_name, float os_version,
                                                            int width, int height, int fps,
                                                            TLivePusher* owner) = 0;
    virtual std::unique_ptr<TLiveAudioWorker> CreateMic(const std::string& friendly_name, int volume,
                                                        TLivePusher* owner) = 0;
    virtual std::unique_ptr<TLiveAudioWorker> CreateSystemSound(int volume, TLivePusher* owner) = 0;
};

}  // namespace streaming
