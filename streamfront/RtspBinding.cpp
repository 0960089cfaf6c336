// The built-in RTSP server behind INTERNAL_LIVE; not linked into Skylo yet.
#include "streamfront/Engines.h"

namespace streamfront {

namespace {

class NoRtspServer : public RtspServerControl {
  public:
    void StartRtspServer() override {}
    void StopRtspServer() override {}
};

}  // namespace

std::unique_ptr<RtspServerControl> MakeRtspServerControl() {
    return std::make_unique<NoRtspServer>();
}

}  // namespace streamfront
