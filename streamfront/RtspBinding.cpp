// The built-in RTSP server behind INTERNAL_LIVE.
#include "streamfront/Engines.h"
#include "streaming/RtspServer.h"

namespace streamfront {

namespace {

class RtspServer : public RtspServerControl {
  public:
    void StartRtspServer() override { streaming::StartRtspServer(); }
    void StopRtspServer() override { streaming::StopRtspServer(); }
};

}  // namespace

std::unique_ptr<RtspServerControl> MakeRtspServerControl() {
    return std::make_unique<RtspServer>();
}

}  // namespace streamfront
