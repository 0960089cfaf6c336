// The live pusher behind the endpoint's live commands: each operation is TLivePusher's class-level one.
// The capture workers come from the factory installed with TLivePusher::SetWorkerFactory: the real screen,
// microphone and system-sound workers, unless a test installs its own afterwards.
#include "streamfront/LiveControl.h"
#include "streaming/CaptureWorkerFactory.h"
#include "streaming/LivePusher.h"

namespace streamfront {

namespace {

class LivePusherControl : public LiveControl {
  public:
    void Start(const LiveStartArgs& args, std::shared_ptr<TLiveStatusNotify> notify) override {
        streaming::TLivePusher::Start(args.os_version, args.device, args.url, args.record_path, args.width,
                                      args.height, args.fps, args.gop, args.mic_name, args.mic_volume,
                                      args.sys_volume, std::move(notify));
    }
    void Stop() override { streaming::TLivePusher::Stop(); }
    bool IsLive() override { return streaming::TLivePusher::IsLive(); }
    int SetDevice(const std::string& device) override { return streaming::TLivePusher::SetDevice(device); }
    void SetMicVolume(int volume) override { streaming::TLivePusher::SetMicVolume(volume); }
    void SetSysVolume(int volume) override { streaming::TLivePusher::SetSysVolume(volume); }
};

}  // namespace

std::unique_ptr<LiveControl> MakeLiveControl() {
    streaming::TLivePusher::SetWorkerFactory(streaming::MakeCaptureWorkerFactory());
    return std::make_unique<LivePusherControl>();
}

}  // namespace streamfront
