#include "streaming/AudioCaptureThread.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace streaming {

namespace {

// The pulse input's defaults (signed 16-bit samples) where the caller sets nothing else.
constexpr int kPulseDefaultRate = 48000;
constexpr int kPulseDefaultChannels = 2;
constexpr int kPulseSampleBytes = 2;
constexpr int kFragmentMs = 20;

void SleepMs(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace

TAudioCaptureThread::TAudioCaptureThread(int volume, TOutputStateReader outputState,
                                         bool stop_check_after_read)
    : Volume(volume), OutputState(std::move(outputState)), StopCheckAfterRead(stop_check_after_read) {}

TAudioCaptureThread::~TAudioCaptureThread() {
    TerminateAndWait();
}

void TAudioCaptureThread::Open(const std::string& source, AVDictionary** options,
                               const TCaptureTexts& texts) {
    AVDictionary* own = nullptr;
    if (options != nullptr) {
        av_dict_copy(&own, *options, 0);
    }
    const AVDictionaryEntry* rate = av_dict_get(own, "sample_rate", nullptr, 0);
    const int sample_rate = rate != nullptr ? std::atoi(rate->value) : kPulseDefaultRate;
    // The sound server hands over 20 ms at a time instead of its own default, which let the sound fall up to
    // 0.3 s behind the picture on a loaded machine (10 ms would cost three times the CPU of 20 ms). Only the
    // hand-over changes, not the samples.
    av_dict_set_int(
        &own, "fragment_size",
        std::int64_t{sample_rate} * kPulseDefaultChannels * kPulseSampleBytes * kFragmentMs / 1000, 0);
    try {
        Capture = OpenCaptureInput("pulse", source, &own, AVMEDIA_TYPE_AUDIO, texts);
    } catch (...) {
        av_dict_free(&own);
        throw;
    }
    av_dict_free(&own);
}

void TAudioCaptureThread::Execute() {
    try {
        CaptureLoop();
    } catch (const std::exception&) {
        // Ends the worker; the pusher's watch sees State 3 and ends the cycle.
    }
    State = kLiveStopped;
}

bool TAudioCaptureThread::Running() const {
    return !Terminated() && State == kLiveRunning && OutputState() == kLiveRunning;
}

void TAudioCaptureThread::CaptureLoop() {
    FrameHandle frame(av_frame_alloc());
    PacketHandle packet(av_packet_alloc());
    if (!frame || !packet) {
        throw std::runtime_error("out of memory");
    }
    Fifo.CreateFor(*Capture.Decoder);
    State = kLiveRunning;

    while (!Terminated() && OutputState() == kLiveStarting && State == kLiveRunning) {
        SleepMs(1);
    }
    while (Running()) {
        av_packet_unref(packet.get());
        // The read waits for the sound server; only a failed one pauses before the next try.
        if (av_read_frame(Capture.Input.get(), packet.get()) < 0) {
            SleepMs(1);
            continue;
        }
        if (StopCheckAfterRead && (Terminated() || State != kLiveRunning)) {
            break;
        }
        if (packet->stream_index != Capture.StreamIndex) {
            continue;
        }
        // A decoder that refuses a packet ends the worker.
        if (avcodec_send_packet(Capture.Decoder.get(), packet.get()) < 0) {
            break;
        }
        av_packet_unref(packet.get());
        while (avcodec_receive_frame(Capture.Decoder.get(), frame.get()) == 0) {
            // A frame that does not fit (output slow or stalled) is dropped. The decoder's frame size is not
            // updated per frame: the output thread reads the decoder from its own thread and needs only the
            // FIFO's sample count, so that write would be a data race with no reader.
            Fifo.WriteFrame(*frame);
            av_frame_unref(frame.get());
        }
    }
}

}  // namespace streaming
