#pragma once
// The player's state for one mirroring sender: a queue of H.264 access units in Annex B form, the decoder
// with the sender's parameter sets, the last picture and its place on the window. Every call runs under the
// screen lock; the channel has no lock of its own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "receiver/RtpH264Depacketizer.h"
#include "receiver/list_queue.h"

extern "C" {
struct AVCodec;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
}

namespace receiver {

// One queued piece of stream data; the data follows the block in the same allocation.
struct NalUnit {
    uint8_t* Data;
    size_t Length;
    lq_node Link;
};

struct NalUnitFree {
    void operator()(NalUnit* unit) const;
};
using NalUnitPtr = std::unique_ptr<NalUnit, NalUnitFree>;
NalUnit* NalUnitOf(lq_node* link);

struct CodecContextFree {
    void operator()(AVCodecContext* c) const;
};
struct FrameFree {
    void operator()(AVFrame* f) const;
};
struct PacketFree {
    void operator()(AVPacket* p) const;
};
struct AvBufferFree {
    void operator()(uint8_t* p) const;
};

struct ChannelRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

class VideoChannel {
public:
    enum Kind { MirrorFrame = 0, AvcConfig = 1, AnnexB = 2, Rtp = 3 };
    struct Decoded {
        bool NewPicture = false;
        bool SizeChanged = false;
    };
    // Past this many queued bytes new units are dropped until one begins with a key frame or parameter sets.
    static constexpr size_t kQueueBound = 64u << 20;
    static constexpr size_t kRtpSpace = 2u << 20;

    explicit VideoChannel(const void* connection);
    ~VideoChannel();
    VideoChannel(const VideoChannel&) = delete;
    VideoChannel& operator=(const VideoChannel&) = delete;

    // Raises std::runtime_error "Failed to initialize decoder\n" when neither this configuration nor the
    // previous one opens; the channel is then closed.
    void Open(const uint8_t* data, int length);
    void Close();
    void Put(const uint8_t* data, int length, int kind);
    Decoded DecodeNext();

    size_t QueuedBytes() const { return queued_bytes_; }

    const void* Connection;
    lq_queue Units{};
    const AVCodec* pCodec = nullptr;
    std::unique_ptr<AVCodecContext, CodecContextFree> pCodecCtx;
    std::unique_ptr<AVFrame, FrameFree> pFrame;
    int32_t GotPicture = 0;
    std::unique_ptr<AVFrame, FrameFree> pFrameYUV;
    std::unique_ptr<uint8_t, AvBufferFree> pOutBuffer;
    std::unique_ptr<AVPacket, PacketFree> pPacket;
    int32_t DisplayWidth = 0;
    int32_t DisplayHeight = 0;
    std::unique_ptr<RtpH264Depacketizer> pRtpDecoder;
    int32_t Width = 0;
    int32_t Height = 0;
    std::u16string Name;
    ChannelRect Rect;

private:
    bool OpenContext(const uint8_t* data, size_t length);
    void Queue(const uint8_t* head, size_t head_length, const uint8_t* data, size_t length);

    std::vector<uint8_t> config_;  // as given to the open that made the decoder
    std::vector<uint8_t> previous_config_;
    std::vector<uint8_t> rtp_space_;
    size_t queued_bytes_ = 0;
    bool dropping_ = false;
};

}  // namespace receiver
