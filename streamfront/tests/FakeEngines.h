#pragma once
// Engines that record what the endpoint asks of them.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "streamfront/Engines.h"

namespace streamfront::testing {

class FakeLive : public LiveControl {
  public:
    void Start(const LiveStartArgs& args, std::shared_ptr<TLiveStatusNotify> notify) override;
    void Stop() override;
    bool IsLive() override { return is_live; }
    int SetDevice(const std::string& device) override;
    void SetMicVolume(int volume) override { mic_volumes.push_back(volume); }
    void SetSysVolume(int volume) override { sys_volumes.push_back(volume); }

    bool is_live = false;
    std::vector<LiveStartArgs> starts;
    std::shared_ptr<TLiveStatusNotify> notify;
    int stops = 0;
    std::vector<std::string> devices;
    std::vector<int> mic_volumes;
    std::vector<int> sys_volumes;
};

struct PusherCall {
    std::string kind;  // "dxgi-set", "dxgi-clear", "dshow-set", "dshow-clear"
    std::string device;
    std::set<std::string> urls;
    int width = 0;
    int height = 0;
};

class FakePushers : public DesktopPushers {
  public:
    void DxgiSetTargets(const std::string& device, const std::set<std::string>& urls, int width,
                        int height) override;
    void DxgiClearTargets() override;
    void DshowSetTargets(const std::set<std::string>& urls, int width, int height) override;
    void DshowClearTargets() override;

    std::vector<PusherCall> calls;
    // Raised by the next call when set (an engine that fails).
    std::optional<std::string> failure;
};

class FakeRtsp : public RtspServerControl {
  public:
    void StartRtspServer() override { calls.push_back("start"); }
    void StopRtspServer() override { calls.push_back("stop"); }
    std::vector<std::string> calls;
};

struct ReceiverStart {
    std::string name;
    int width = 0;
    int height = 0;
    QString code;
};

// Takes over the code as the real receiver does.
class FakeReceiver : public ReceiverControl {
  public:
    void StartReceiver(const std::string& name, int width, int height, const QString& code) override;
    QString MakeProjectionCode() override { return next_code; }

    QString next_code = QStringLiteral("C0A80105F");
    std::vector<ReceiverStart> starts;
};

// The engines for a form, with a view of each fake (owned by `engines`).
struct FakeEngines {
    FakeEngines();
    SkyloEngines engines;
    FakeLive* live = nullptr;
    FakePushers* pushers = nullptr;
    FakeRtsp* rtsp = nullptr;
    FakeReceiver* receiver = nullptr;
};

}  // namespace streamfront::testing
