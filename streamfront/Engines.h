#pragma once
// The engines Skylo's front end commands, each reached only through its class-level operations. They sit
// behind interfaces so that the endpoint is tested with fakes; each is bound to its engine in its own
// *Binding.cpp. All operations are called on the main thread.

#include <QString>
#include <memory>
#include <set>
#include <string>

#include "streamfront/LiveControl.h"

namespace streamfront {

// TDxgiPusherThread and TPusherThread: the two desktop pushers; the version rule picks one per command.
class DesktopPushers {
  public:
    virtual ~DesktopPushers() = default;
    // Creates the pusher when none runs and keeps exactly these targets; an empty set keeps it idle.
    virtual void DxgiSetTargets(const std::string& device, const std::set<std::string>& urls, int width,
                                int height) = 0;
    virtual void DxgiClearTargets() = 0;
    virtual void DshowSetTargets(const std::set<std::string>& urls, int width, int height) = 0;
    virtual void DshowClearTargets() = 0;
};

// The built-in RTSP server: StartRtspServer and StopRtspServer.
class RtspServerControl {
  public:
    virtual ~RtspServerControl() = default;
    virtual void StartRtspServer() = 0;
    virtual void StopRtspServer() = 0;
};

// The receiver's identity: StartReceiver and MakeProjectionCode.
class ReceiverControl {
  public:
    virtual ~ReceiverControl() = default;
    // name is 8-bit text; sets ProjectionCode to code and (re)starts the mirroring receiver.
    virtual void StartReceiver(const std::string& name, int width, int height, const QString& code) = 0;
    virtual QString MakeProjectionCode() = 0;
};

struct SkyloEngines {
    std::unique_ptr<LiveControl> live;
    std::unique_ptr<DesktopPushers> pushers;
    std::unique_ptr<RtspServerControl> rtsp;
    std::unique_ptr<ReceiverControl> receiver;
};

std::unique_ptr<DesktopPushers> MakeDesktopPushers();
std::unique_ptr<RtspServerControl> MakeRtspServerControl();
std::unique_ptr<ReceiverControl> MakeReceiverControl();

// Every engine of the process, bound as above.
SkyloEngines MakeSkyloEngines();

}  // namespace streamfront
