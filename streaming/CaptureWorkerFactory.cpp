#include "streaming/CaptureWorkerFactory.h"

#include "streaming/CapThread.h"
#include "streaming/LivePusher.h"
#include "streaming/MicThread.h"
#include "streaming/ScrThread.h"

namespace streaming {

namespace {

TOutputStateReader OutputStateOf(TLivePusher* owner) {
    return [owner] { return owner->OutputState(); };
}

class TCaptureWorkerFactory : public TLiveWorkerFactory {
  public:
    std::unique_ptr<TLiveScreenWorker> CreateScreen(const std::string& device_name, float os_version,
                                                    int width, int height, int fps,
                                                    TLivePusher* owner) override {
        return std::make_unique<TScrThread>(device_name, os_version, width, height, fps,
                                            OutputStateOf(owner));
    }
    std::unique_ptr<TLiveAudioWorker> CreateMic(const std::string& friendly_name, int volume,
                                                TLivePusher* owner) override {
        return std::make_unique<TMicThread>(friendly_name, volume, OutputStateOf(owner));
    }
    std::unique_ptr<TLiveAudioWorker> CreateSystemSound(int volume, TLivePusher* owner) override {
        return std::make_unique<TCapThread>(volume, OutputStateOf(owner));
    }
};

}  // namespace

std::shared_ptr<TLiveWorkerFactory> MakeCaptureWorkerFactory() {
    return std::make_shared<TCaptureWorkerFactory>();
}

}  // namespace streaming
