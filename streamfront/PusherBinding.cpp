// The desktop pushers behind PUSH_TARGETS and PUSH_CLEAR: the two pushers of the streaming engines.
#include "platform/log/Log.h"
#include "streamfront/Engines.h"
#include "streaming/DxgiPusherThread.h"
#include "streaming/PusherThread.h"

namespace streamfront {

namespace {

class StreamingDesktopPushers : public DesktopPushers {
  public:
    void DxgiSetTargets(const std::string& device, const std::set<std::string>& urls, int width,
                        int height) override {
        try {
            streaming::TDxgiPusherThread::SetTargets(device, urls, width, height);
        } catch (const std::exception& error) {
            // No pusher results; the next PUSH_TARGETS tries again.
            platform::log::Writef(platform::log::Level::Debug, "desktop pusher: %s", error.what());
        }
    }
    void DxgiClearTargets() override { streaming::TDxgiPusherThread::ClearTargets(); }
    void DshowSetTargets(const std::set<std::string>& urls, int width, int height) override {
        streaming::TPusherThread::SetTargets(urls, width, height);
    }
    void DshowClearTargets() override { streaming::TPusherThread::ClearTargets(); }
};

}  // namespace

std::unique_ptr<DesktopPushers> MakeDesktopPushers() {
    return std::make_unique<StreamingDesktopPushers>();
}

}  // namespace streamfront
