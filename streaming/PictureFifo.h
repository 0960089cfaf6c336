#pragma once
// The screen worker's picture queue: an FFmpeg byte FIFO of whole YUV 4:2:0 pictures, planes Y, U, V back
// to back with rows exactly as wide as their plane (FFmpeg's packed picture size, odd sizes included).
// The worker writes, the output thread reads; every access takes FifoLock. It never grows: a picture that
// does not fit is dropped.

#include <cstddef>
#include <mutex>

#include "streaming/LiveState.h"

extern "C" {
#include <libavutil/fifo.h>
#include <libavutil/frame.h>
}

namespace streaming {

class TPictureFifo {
  public:
    // Ten 1080p pictures, whatever the output size.
    static constexpr std::size_t kCapacityBytes = 31'104'000;

    TPictureFifo() = default;
    TPictureFifo(const TPictureFifo&) = delete;
    TPictureFifo& operator=(const TPictureFifo&) = delete;
    ~TPictureFifo();

    // Made when the capture loop starts; until then the queue is empty and refuses writes.
    void Create(std::size_t capacity_bytes = kCapacityBytes);

    // Packed YUV420P size of one picture of width x height.
    static std::size_t PictureBytes(int width, int height);

    // Appends the YUV420P frame whole; false (and nothing written) when it does not fit.
    bool WritePicture(const AVFrame& picture);
    // Takes one whole picture into the YUV420P frame (its width and height give the size); false when the
    // queue holds less than a whole picture.
    bool ReadPicture(AVFrame& picture);
    // The same for the newest whole picture; the older ones are dropped.
    bool ReadNewestPicture(AVFrame& picture);

    std::size_t Size() const;
    std::size_t Space() const;

    // Notified after every write (the output thread waits on it).
    TLiveSignalLink WriteSignal;

  private:
    mutable std::mutex FifoLock;
    AVFifo* Fifo = nullptr;
};

}  // namespace streaming
