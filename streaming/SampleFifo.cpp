#include "streaming/SampleFifo.h"

namespace streaming {

int SampleTimeBaseDenominator(const AVCodecContext& decoder) {
    if (decoder.time_base.den <= 1) {
        return decoder.sample_rate;
    }
    return decoder.time_base.den;
}

TSampleFifo::~TSampleFifo() {
    if (Fifo != nullptr) {
        av_audio_fifo_free(Fifo);
    }
}

void TSampleFifo::Create(AVSampleFormat sample_format, int channels, int capacity_samples) {
    std::lock_guard lock(FifoLock);
    if (Fifo != nullptr) {
        av_audio_fifo_free(Fifo);
    }
    Fifo = av_audio_fifo_alloc(sample_format, channels, capacity_samples);
}

void TSampleFifo::CreateFor(const AVCodecContext& decoder) {
    Create(decoder.sample_fmt, decoder.ch_layout.nb_channels, 3 * SampleTimeBaseDenominator(decoder));
}

bool TSampleFifo::WriteFrame(const AVFrame& frame) {
    bool written = false;
    {
        std::lock_guard lock(FifoLock);
        // av_audio_fifo_write would grow the queue: test the room first.
        if (Fifo == nullptr || frame.nb_samples <= 0 || av_audio_fifo_space(Fifo) < frame.nb_samples) {
            return false;
        }
        written = av_audio_fifo_write(Fifo, reinterpret_cast<void**>(frame.extended_data),
                                      frame.nb_samples) == frame.nb_samples;
    }
    WriteSignal.Notify();
    return written;
}

int TSampleFifo::Read(AVFrame& frame, int sample_count) {
    std::lock_guard lock(FifoLock);
    if (Fifo == nullptr || sample_count <= 0) {
        return 0;
    }
    const int read = av_audio_fifo_read(Fifo, reinterpret_cast<void**>(frame.extended_data), sample_count);
    return read > 0 ? read : 0;
}

int TSampleFifo::Size() const {
    std::lock_guard lock(FifoLock);
    return Fifo == nullptr ? 0 : av_audio_fifo_size(Fifo);
}

int TSampleFifo::Space() const {
    std::lock_guard lock(FifoLock);
    return Fifo == nullptr ? 0 : av_audio_fifo_space(Fifo);
}

}  // namespace streaming
