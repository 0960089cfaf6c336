#pragma once
// The live output thread of one cycle: opens the live target (RTMP/HTTP-FLV or RTSP) and/or the FLV
// recording at construction, then drains the capture workers' FIFOs, mixes the two sounds, encodes once
// per output (video) or once in all (audio) and writes interleaved packets to every open output.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "streaming/AudioMixer.h"
#include "streaming/LiveOutput.h"
#include "streaming/LiveState.h"
#include "streaming/MediaThread.h"
#include "streaming/SampleFifo.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace streaming {

class TLivePusher;

class TTargetThread : public TMediaThread {
  public:
    // Opens the outputs on the calling (pusher's) thread; throws LiveException(1) or std::runtime_error with
    // the user-facing texts. A recording never overwrites an existing file (see RecordingName.h).
    TTargetThread(const std::string& url, const std::string& recordPath, int width, int height, int fps,
                  int gop, TLivePusher* owner);
    ~TTargetThread() override;

    // Woken by State, and (attached by the pusher) by the workers' states and their FIFO writes: the loop
    // sleeps on it while it waits for pictures or sound.
    TLiveStateSignal Changes;
    TLiveState State{kLiveStarting};

  protected:
    void Execute() override;

  private:
    struct FrameDeleter {
        void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    };
    using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

    static int OutputInterruptCallback(void* opaque);

    void OpenLive();
    void OpenRecording();
    void WriteLoop();
    // Each step returns false when the loop must end.
    bool VideoStep(AVFrame& picture, AVPacket& packet);
    bool AudioStep(AVPacket& packet);
    bool EncodeMixed(AVFrame& mixed, AVPacket& packet);
    bool PushChunk(AVFilterContext* source, const AVCodecContext& decoder, TSampleFifo& fifo, int chunk,
                   bool silence_when_short);
    void EnsureMixer();
    bool WorkersRunning() const;
    bool KeepGoing() const;
    // Sleeps on Changes until ready() holds, for at most timeout; false when it ran out (ready() is checked
    // once more at the end). Terminate() wakes nobody, so a wait looks again after at most 100 ms.
    template <typename Ready>
    bool WaitUntil(Ready ready, std::chrono::steady_clock::duration timeout);
    // The output whose streams the audio/video comparison, the audio encoder and the mixer use.
    TLiveOutput& MainOutput() { return Live.IsOpen() ? Live : Record; }
    bool VideoAhead();
    // False after a failed write (also sets State 3); -22 (a rejected time stamp) is dropped silently.
    bool CheckWrite(int result);
    void RemoveEmptyRecording();

    std::string Url;
    std::string RecordPath;
    int Width = 0;
    int Height = 0;
    int Fps = 0;
    int Gop = 0;
    std::atomic<std::int64_t> IoStamp{0};
    TLiveOutput Live;
    TLiveOutput Record;
    std::unique_ptr<TAudioMixer> Mixer;
    TLivePusher* Owner = nullptr;

    std::string recording_file_;
    std::int64_t mixer_built_ms_ = 0;
    std::int64_t frame_index_ = 0;
    std::int64_t audio_index_ = 0;
    std::int64_t video_pts_ = 0;
    std::int64_t mic_samples_in_ = 0;  // microphone samples pushed into the mixer
    bool write_failed_ = false;
    bool recorded_media_ = false;  // read by the destructor after the thread has ended
};

}  // namespace streaming
