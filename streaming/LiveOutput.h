#pragma once
// One output of the live output thread (the live target or the recording file): its format context, the
// AAC audio stream (index 0) and the H.264 video stream (index 1) with their encoders, and its own
// "aac_adtstoasc" filter. Closing frees everything; the owner writes the trailer first when it should.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
}

namespace streaming {

class TLiveOutput {
  public:
    TLiveOutput() = default;
    TLiveOutput(const TLiveOutput&) = delete;
    TLiveOutput& operator=(const TLiveOutput&) = delete;
    ~TLiveOutput();

    bool IsOpen() const { return Format != nullptr; }

    // Adds both streams to Format and opens both encoders ({"preset": "veryfast", "tune": "zerolatency"});
    // throws std::runtime_error with the user-facing texts.
    void AddStreams(int width, int height, int fps, int gop);
    // Every packet goes out at once, so a file is readable up to its last packet without a trailer.
    void FlushEveryPacket();
    // The bitstream filter for this output's audio packets; after the header.
    void InitAacFilter();
    // Filters the audio packet (the caller keeps its own reference) and writes what comes out.
    int WriteAudio(const AVPacket& packet);
    int WriteInterleaved(AVPacket* packet);
    void Close();

    AVFormatContext* Format = nullptr;
    AVStream* AudioStream = nullptr;
    AVCodecContext* AudioEncoder = nullptr;
    AVStream* VideoStream = nullptr;
    AVCodecContext* VideoEncoder = nullptr;
    AVBSFContext* AacFilter = nullptr;
};

}  // namespace streaming
