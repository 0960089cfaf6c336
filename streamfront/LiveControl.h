#pragma once
// The live pusher as Skylo's front end drives it: the class-level operations of TLivePusher, behind an
// interface so that the endpoint can be tested with a fake and bound to the engine in one place
// (LiveBinding.cpp). Every operation is called on the main thread and none waits for the engine's threads.

#include <memory>
#include <string>

#include "streaming/LiveStatusNotify.h"

namespace streamfront {

// Arguments of one start, in TLivePusher::Start's order. Texts are UTF-8.
struct LiveStartArgs {
    float os_version = 0.0f;  // major + minor / 10 as the front end sees it (10.0 here)
    std::string device;       // display device name to capture; "" = the pusher's default display
    std::string url;          // live push URL; "" = no live push
    std::string record_path;  // full path of the FLV recording; "" = no recording
    int width = 0;
    int height = 0;
    int fps = 0;
    int gop = 0;
    std::string mic_name;  // friendly name from the microphone list (platform/audio)
    int mic_volume = 0;    // percent, 100 = unity
    int sys_volume = 0;    // percent, 100 = unity

    bool operator==(const LiveStartArgs&) const = default;
};

class LiveControl {
  public:
    virtual ~LiveControl() = default;
    // Builds the pusher when none exists; does nothing while one runs. While a stopped pusher (or one that
    // ends after a capture failure) still tears down, the start waits and builds the next pusher once the
    // old one is gone; a later start replaces a waiting one.
    virtual void Start(const LiveStartArgs& args, std::shared_ptr<TLiveStatusNotify> notify) = 0;
    // Drops a waiting start, asks the running pusher to stop and returns at once; nothing without a pusher.
    virtual void Stop() = 0;
    // A pusher exists and has not been stopped, or a start waits.
    virtual bool IsLive() = 0;
    // Moves the capture of a running pusher (and of a waiting start) to that display; returns 0.
    virtual int SetDevice(const std::string& device) = 0;
    virtual void SetMicVolume(int volume) = 0;
    virtual void SetSysVolume(int volume) = 0;
};

// The process's live pusher (TLivePusher's class-level operations).
std::unique_ptr<LiveControl> MakeLiveControl();

}  // namespace streamfront
