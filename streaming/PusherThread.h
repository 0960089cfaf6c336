#pragma once
// The desktop pusher for systems below 8.1: FFmpeg's "x11grab" of the whole screen at 10 pictures a second,
// encoded once to H.264 and written by the pusher itself to every target under PusherLock. SetTargets
// connects new targets on the caller's thread. The pusher ends by itself after the pass in which its last
// target went; the next SetTargets builds a new one.

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "streaming/CaptureInput.h"
#include "streaming/FfmpegHandles.h"
#include "streaming/PushTarget.h"

namespace streaming {

class TPusherThread {
  public:
    // The targets' threads only wait: the pusher writes.
    class TTarget : public TPushTarget {
      public:
        TTarget(const std::string& url, const AVCodecParameters& video, AVRational time_base)
            : TPushTarget(url, video, time_base, false) {}
    };

    // Builds the pusher (width x height, Gop 9, 10 a second) when none exists, connects the new URLs in set
    // order and marks the missing ones. Never throws: a failure ends the call early (later URLs are not
    // tried and nothing is marked).
    static void SetTargets(const std::set<std::string>& urls, int width, int height);
    // Marks every target; the pusher ends after its next picture.
    static void ClearTargets();
    // The running pusher's encoder size; {0, 0} when there is none.
    static std::pair<int, int> EncoderSize();
    // Ends a running pusher and waits until it has freed itself (program end, tests).
    static void Shutdown();

    // Opens the capture and the encoder; throws LiveException or std::runtime_error with the Part's texts.
    TPusherThread(int width, int height);
    ~TPusherThread();
    TPusherThread(const TPusherThread&) = delete;
    TPusherThread& operator=(const TPusherThread&) = delete;

    const int Width;
    const int Height;
    const int Gop = 9;

  private:
    void Execute();
    // Reads, converts and encodes one picture; false when there was none.
    bool EncodePicture(AVPacket& read, AVFrame& decoded, AVPacket& encoded);
    // Under PusherLock: removals, then every packet to every target; true when the pusher is to end.
    bool WriteToTargets(AVPacket* encoded);

    TCaptureInput Capture;
    ParametersHandle TargetParameters;  // the decoder's, copied once, codec H.264
    CodecContextHandle Encoder;
    ScalerHandle Scaler;
    FrameHandle Picture;
    std::map<std::string, std::unique_ptr<TTarget>> Targets;  // under PusherLock
    bool Terminated = false;                                   // under PusherLock
};

// Guards PusherThread and the pusher's Targets.
extern std::mutex PusherLock;
extern TPusherThread* PusherThread;

}  // namespace streaming
