// The live pusher behind the endpoint's live commands. Until the live engine is linked into Skylo, a start
// reports at once that there is no live module, so QorRoom shows a failure instead of a lesson that never
// runs.
#include "streamfront/LiveControl.h"

namespace streamfront {

namespace {

class NoLivePusher : public LiveControl {
  public:
    void Start(const LiveStartArgs&, std::shared_ptr<TLiveStatusNotify> notify) override {
        if (notify)
            notify->Invoke(-1, "live pusher not available");
    }
    void Stop() override {}
    bool IsLive() override { return false; }
    int SetDevice(const std::string&) override { return 0; }
    void SetMicVolume(int) override {}
    void SetSysVolume(int) override {}
};

}  // namespace

std::unique_ptr<LiveControl> MakeLiveControl() {
    return std::make_unique<NoLivePusher>();
}

}  // namespace streamfront
