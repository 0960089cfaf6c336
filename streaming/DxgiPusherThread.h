#pragma once
// The desktop pusher: captures one display through the shared DxgiCapture, draws the pointer into it,
// scales it to the encoder size, encodes it once to H.264 and hands every packet to one RTSP output per
// group screen. At most one pusher exists (DxgiPusher); it frees itself when its thread ends, which in
// Skylo happens only at Shutdown.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "streaming/DrawCursor.h"
#include "streaming/FfmpegHandles.h"
#include "streaming/PushTarget.h"

namespace streaming {

class TDxgiPusherThread {
  public:
    class TTarget : public TPushTarget {
      public:
        TTarget(const std::string& url, const AVCodecParameters& video, AVRational time_base)
            : TPushTarget(url, video, time_base, true) {}
    };

    // Creates the pusher (device, width, height, Fps 10, Gop 9) when none exists, then sets the display and
    // exactly these URLs. A construction failure (std::runtime_error with its text) reaches the caller.
    static void SetTargets(const std::string& deviceName, const std::set<std::string>& urls, int width,
                           int height);
    // Empties the wanted URLs; the pusher closes the outputs and idles.
    static void ClearTargets();
    // Ends the pusher's thread and waits until it has freed itself (program end).
    static void Shutdown();
    // The running pusher's encoder size; {0, 0} when there is none.
    static std::pair<int, int> EncoderSize();
    // Packets waiting in each running target's queue, by URL.
    static std::map<std::string, std::size_t> QueuedPackets();
    // Told the text of every failure that ends a pass (the pusher itself reports nothing); tests watch it.
    static void SetPassFailureObserver(std::function<void(const std::string&)> observer);

    // Builds the encoder and, when needed, DxgiCapture; throws std::runtime_error with the Part's texts.
    TDxgiPusherThread(const std::string& deviceName, int width, int height, int fps, int gop);
    ~TDxgiPusherThread();
    TDxgiPusherThread(const TDxgiPusherThread&) = delete;
    TDxgiPusherThread& operator=(const TDxgiPusherThread&) = delete;

    const int Width;
    const int Height;
    const int Fps;
    const int Gop;

  private:
    friend bool PushStart(const std::string& deviceName, const std::string& url, int width, int height);
    static void StartThread(std::unique_ptr<TDxgiPusherThread> pusher);

    void Execute();
    // One capture, encode and hand-out pass; true when packets were handed out.
    bool Pass();
    // Under PushLock: marks, the URLs still to open and the display of this pass.
    std::vector<std::string> Reconcile(std::string& device);
    void OpenTargets(const std::vector<std::string>& urls);
    bool Capture(const std::string& device);
    void Encode();
    void HandOut(const AVPacket& packet);
    // Sleeps, waking early only for Shutdown.
    void Sleep(std::int64_t ms);

    CodecContextHandle Encoder;
    ParametersHandle StreamParameters;  // what every target announces
    FrameHandle Picture;
    std::int32_t FrameCounter = 0;
    std::set<std::string> WantedUrls;
    std::string DeviceName;
    std::map<std::string, std::unique_ptr<TTarget>> Targets;
    bool Terminated = false;  // under PushLock

    // The pusher thread's own.
    std::vector<std::uint8_t> FrameBuffer;
    ScalerHandle Scaler;
    int LastWidth = 0;
    int LastHeight = 0;
    int CaptureFailures = 0;
    TCursorCache CursorCache;
    std::unique_ptr<platform::capture::ScreenSource> Pointer;
};

// Creates the pusher (width and height rounded down to even, Fps 10, Gop 4) when none exists, sets the
// display and adds the URL. False when the construction failed.
bool PushStart(const std::string& deviceName, const std::string& url, int width, int height);

// Guards DxgiPusher and the pusher's DeviceName, WantedUrls and Targets. Taken before CaptureLock and
// before a target's queue lock.
extern std::mutex PushLock;
extern TDxgiPusherThread* DxgiPusher;

}  // namespace streaming
