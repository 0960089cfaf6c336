#include "FakeEngines.h"

#include <stdexcept>

#include "streamfront/ProjectionCode.h"

namespace streamfront::testing {

void FakeLive::Start(const LiveStartArgs& args, std::shared_ptr<TLiveStatusNotify> given_notify) {
    starts.push_back(args);
    notify = std::move(given_notify);
}

void FakeLive::Stop() {
    ++stops;
    is_live = false;
}

int FakeLive::SetDevice(const std::string& device) {
    devices.push_back(device);
    return 0;
}

void FakePushers::DxgiSetTargets(const std::string& device, const std::set<std::string>& urls, int width,
                                 int height) {
    if (failure)
        throw std::runtime_error(*failure);
    calls.push_back({"dxgi-set", device, urls, width, height});
}

void FakePushers::DxgiClearTargets() {
    if (failure)
        throw std::runtime_error(*failure);
    calls.push_back({"dxgi-clear", {}, {}, 0, 0});
}

void FakePushers::DshowSetTargets(const std::set<std::string>& urls, int width, int height) {
    calls.push_back({"dshow-set", {}, urls, width, height});
}

void FakePushers::DshowClearTargets() {
    calls.push_back({"dshow-clear", {}, {}, 0, 0});
}

void FakeReceiver::StartReceiver(const std::string& name, int width, int height, const QString& code) {
    starts.push_back({name, width, height, code});
    ProjectionCode = code;
}

namespace {

template <typename Fake, typename Interface>
Fake* Install(std::unique_ptr<Interface>& slot) {
    auto fake = std::make_unique<Fake>();
    Fake* view = fake.get();
    slot = std::move(fake);
    return view;
}

}  // namespace

FakeEngines::FakeEngines()
    : live(Install<FakeLive>(engines.live)),
      pushers(Install<FakePushers>(engines.pushers)),
      rtsp(Install<FakeRtsp>(engines.rtsp)),
      receiver(Install<FakeReceiver>(engines.receiver)) {}

}  // namespace streamfront::testing
