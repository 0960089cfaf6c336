#pragma once
// The built-in RTSP server's screen encoder: captures the whole X screen, scales it to Width x Height
// YUV 4:2:0, encodes H.264 (fast, constant quantiser 23, no B-frames, a key frame every Gop pictures) at
// 10 pictures a second and queues at most ten encoded pictures for the server, calling its frame callback
// after every encode. The capture is not read while the queue is full, so nobody consuming costs no work.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "streaming/CaptureInput.h"
#include "streaming/FfmpegHandles.h"

namespace streaming {

// One encoded picture without its leading four-byte start code: Data begins with the header byte of its
// first NAL unit; further units (a key frame's parameter sets come first) keep their own start codes.
struct TNalRecord {
    std::vector<std::uint8_t> Data;
};

class TScreenThread {
  public:
    static constexpr std::size_t kMaxQueuedFrames = 10;

    // Opens the capture and the encoder completely and starts; throws std::runtime_error with the texts
    // of the failing step.
    TScreenThread(int width, int height, int gop);
    ~TScreenThread();
    TScreenThread(const TScreenThread&) = delete;
    TScreenThread& operator=(const TScreenThread&) = delete;

    // Installs the callback run after every encode (the previous one is released). Once this returns, the
    // previous callback is never called again; an empty one clears it.
    void SetFrameCallback(std::function<void()> callback);
    // Removes the oldest record; false when none is queued.
    bool TakeFrame(TNalRecord& record);
    std::size_t QueuedFrames() const;
    // Pictures encoded so far: one encode serves every client.
    std::size_t EncodedPictures() const { return Encoded; }
    // Ends the loop and waits for it (after a capture read in progress returns).
    void Terminate();

  private:
    void Execute();
    void EncodeAndQueue();

    const int Width;
    const int Height;
    const int Gop;
    TCaptureInput Capture;
    CodecContextHandle Encoder;
    FrameHandle Picture;
    std::deque<TNalRecord> Frames;
    mutable std::mutex FramesLock;
    std::function<void()> FrameCallback;
    std::mutex CallbackLock;
    std::atomic<std::size_t> Encoded = 0;
    std::atomic<bool> Stop = false;
    std::mutex StopLock;
    std::condition_variable StopWake;
    std::thread Thread;
};

}  // namespace streaming
