#pragma once
// An audio worker's sample queue: an FFmpeg audio FIFO of decoded samples (no time stamps) in the decoder's
// sample format and channel count, three seconds long. The worker appends whole frames, the output thread
// reads 20 ms chunks; every access takes FifoLock. It never grows: a frame that does not fit is dropped.

#include <mutex>

#include "streaming/LiveState.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
}

namespace streaming {

// Denominator of the decoder's sample time base; a time base left unset (denominator 1) counts as one over
// the sample rate. The FIFO capacity (3 x) and the 20 ms chunk (2 x / 100) rest on it.
int SampleTimeBaseDenominator(const AVCodecContext& decoder);

class TSampleFifo {
  public:
    TSampleFifo() = default;
    TSampleFifo(const TSampleFifo&) = delete;
    TSampleFifo& operator=(const TSampleFifo&) = delete;
    ~TSampleFifo();

    // Made when the capture loop starts; until then the queue is empty and refuses writes.
    void Create(AVSampleFormat sample_format, int channels, int capacity_samples);
    // Capacity 3 x SampleTimeBaseDenominator(decoder) in the decoder's format and channel count.
    void CreateFor(const AVCodecContext& decoder);

    // Appends all samples of the frame; false (and nothing written) when they do not fit.
    bool WriteFrame(const AVFrame& frame);
    // Reads up to sample_count samples into the frame's buffers (allocated for at least that many);
    // returns the number read.
    int Read(AVFrame& frame, int sample_count);

    int Size() const;
    int Space() const;

    // Notified after every write (the output thread waits on it).
    TLiveSignalLink WriteSignal;

  private:
    mutable std::mutex FifoLock;
    AVAudioFifo* Fifo = nullptr;
};

}  // namespace streaming
