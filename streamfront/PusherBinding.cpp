// The desktop pushers behind PUSH_TARGETS and PUSH_CLEAR; no pusher is linked into Skylo yet, so targets
// are taken and nothing is pushed.
#include "platform/log/Log.h"
#include "streamfront/Engines.h"

namespace streamfront {

namespace {

class NoDesktopPushers : public DesktopPushers {
  public:
    void DxgiSetTargets(const std::string&, const std::set<std::string>& urls, int, int) override {
        platform::log::Writef(platform::log::Level::Debug, "no desktop pusher for %zu targets", urls.size());
    }
    void DxgiClearTargets() override {}
    void DshowSetTargets(const std::set<std::string>& urls, int, int) override {
        platform::log::Writef(platform::log::Level::Debug, "no desktop pusher for %zu targets", urls.size());
    }
    void DshowClearTargets() override {}
};

}  // namespace

std::unique_ptr<DesktopPushers> MakeDesktopPushers() {
    return std::make_unique<NoDesktopPushers>();
}

}  // namespace streamfront
