#include "receiver/VideoChannel.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "platform/log/Log.h"

namespace receiver {
namespace {

constexpr uint8_t kStartCode[4] = {0, 0, 0, 1};

uint32_t Be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

uint16_t Be16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// The type of the first NAL unit of Annex B data, or 0.
int FirstNalType(const uint8_t* data, size_t length) {
    size_t i = 0;
    while (i < length && data[i] == 0) {
        i++;
    }
    if (i < 2 || i + 1 >= length || data[i] != 1) {
        return 0;
    }
    return data[i + 1] & 0x1F;
}

bool StartsAStream(const uint8_t* data, size_t length) {
    const int type = FirstNalType(data, length);
    return type == 5 || type == 7 || type == 8;  // IDR picture, SPS, PPS
}

// An AVC decoder configuration record as Annex B parameter sets; empty when it is not a whole record.
std::vector<uint8_t> RecordToAnnexB(const uint8_t* d, size_t n) {
    std::vector<uint8_t> out;
    if (n < 7 || d[0] != 1) {
        return out;
    }
    size_t at = 5;
    for (int list = 0; list < 2; list++) {  // sequence, then picture parameter sets
        if (at >= n) {
            return {};
        }
        const int count = list == 0 ? d[at] & 0x1F : d[at];
        at++;
        for (int i = 0; i < count; i++) {
            if (n - at < 2) {
                return {};
            }
            const size_t len = Be16(&d[at]);
            at += 2;
            if (len > n - at) {
                return {};
            }
            out.insert(out.end(), kStartCode, kStartCode + 4);
            out.insert(out.end(), d + at, d + at + len);
            at += len;
        }
    }
    return out;
}

}  // namespace

void NalUnitFree::operator()(NalUnit* unit) const {
    std::free(unit);
}

NalUnit* NalUnitOf(lq_node* link) {
    return reinterpret_cast<NalUnit*>(reinterpret_cast<char*>(link) - offsetof(NalUnit, Link));
}

void CodecContextFree::operator()(AVCodecContext* c) const {
    avcodec_free_context(&c);
}
void FrameFree::operator()(AVFrame* f) const {
    av_frame_free(&f);
}
void PacketFree::operator()(AVPacket* p) const {
    av_packet_free(&p);
}
void AvBufferFree::operator()(uint8_t* p) const {
    av_free(p);
}

VideoChannel::VideoChannel(const void* connection) : Connection(connection) {
    if (lq_init(&Units, 0) != 0) {
        throw std::runtime_error("video channel queue");
    }
    lq_set_param(&Units, LQ_PARAM_CAPACITY, reinterpret_cast<void*>(static_cast<intptr_t>(10)), nullptr);
}

VideoChannel::~VideoChannel() {
    Close();
    while (lq_node* link = lq_get(&Units)) {
        NalUnitFree()(NalUnitOf(link));
    }
    lq_destroy(&Units);
}

void VideoChannel::Close() {
    pCodecCtx.reset();
    pFrame.reset();
    pCodec = nullptr;
}

bool VideoChannel::OpenContext(const uint8_t* given, size_t given_length) {
    // FFmpeg takes a configuration record as extra data to mean length-prefixed input, but every unit here
    // is in start-code form: the record's parameter sets go in as Annex B.
    const std::vector<uint8_t> converted = RecordToAnnexB(given, given_length);
    const uint8_t* data = converted.empty() ? given : converted.data();
    const size_t length = converted.empty() ? given_length : converted.size();
    config_.assign(given, given + given_length);
    pCodec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!pCodec) {
        return false;
    }
    pCodecCtx.reset(avcodec_alloc_context3(pCodec));
    if (!pCodecCtx) {
        return false;
    }
    // Pictures whose slices come as separate units (RTP) decode only when input may end inside a picture.
    pCodecCtx->flags2 |= AV_CODEC_FLAG2_CHUNKS;
    pCodecCtx->thread_count = 1;
    if (length > 0) {
        pCodecCtx->extradata = static_cast<uint8_t*>(av_mallocz(length + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!pCodecCtx->extradata) {
            return false;
        }
        std::memcpy(pCodecCtx->extradata, data, length);
        pCodecCtx->extradata_size = static_cast<int>(length);
    }
    pCodecCtx->pix_fmt = AV_PIX_FMT_YUV420P;
    const int recognition = pCodecCtx->err_recognition;
    pCodecCtx->err_recognition |= AV_EF_EXPLODE;
    const int opened = avcodec_open2(pCodecCtx.get(), pCodec, nullptr);
    pCodecCtx->err_recognition = recognition;
    if (opened < 0) {
        Close();
        return false;
    }
    pFrame.reset(av_frame_alloc());
    if (!pPacket) {
        pPacket.reset(av_packet_alloc());
    }
    if (!pFrame || !pPacket) {
        Close();
        return false;
    }
    if (length > 0 && av_new_packet(pPacket.get(), static_cast<int>(length)) == 0) {
        // The configuration itself, decoded once, so that the decoder takes in the parameter sets.
        std::memcpy(pPacket->data, data, length);
        avcodec_send_packet(pCodecCtx.get(), pPacket.get());
        av_packet_unref(pPacket.get());
    }
    if (pCodecCtx->width > 0) {
        Width = pCodecCtx->width;
        Height = pCodecCtx->height;
    }
    return true;
}

void VideoChannel::Open(const uint8_t* data, int length) {
    const size_t size = length > 0 && data ? static_cast<size_t>(length) : 0;
    if (pCodec && pCodecCtx && config_.size() == size && (size == 0 || std::memcmp(config_.data(), data, size) == 0)) {
        return;
    }
    if (pCodecCtx) {
        // Kept whole, however long: it is the fallback when the new configuration is refused.
        previous_config_ = config_;
        Close();
    }
    if (OpenContext(data, size)) {
        return;
    }
    if (!previous_config_.empty() && OpenContext(previous_config_.data(), previous_config_.size())) {
        return;
    }
    Close();
    throw std::runtime_error("Failed to initialize decoder\n");
}

void VideoChannel::Queue(const uint8_t* head, size_t head_length, const uint8_t* data, size_t length) {
    const size_t total = head_length + length;
    auto* unit = static_cast<NalUnit*>(std::malloc(sizeof(NalUnit) + total));
    if (!unit) {
        return;
    }
    NalUnitPtr owned(unit);
    unit->Data = reinterpret_cast<uint8_t*>(unit + 1);
    unit->Length = total;
    if (head_length > 0) {
        std::memcpy(unit->Data, head, head_length);
    }
    std::memcpy(unit->Data + head_length, data, length);
    // Bounded: a sender faster than the window, or one whose decoder never opened, cannot exhaust memory.
    // After a drop, only a unit a decoder can start from ends the episode.
    const bool fits = total <= kQueueBound - std::min(queued_bytes_, kQueueBound);
    if (!fits || (dropping_ && !StartsAStream(unit->Data, total))) {
        if (!dropping_) {
            platform::log::Writef(platform::log::Level::Warning,
                                  "video queue above %zu bytes: dropping units until a key frame", kQueueBound);
        }
        dropping_ = true;
        return;
    }
    dropping_ = false;
    queued_bytes_ += total;
    lq_put(&owned.release()->Link, &Units);
}

void VideoChannel::Put(const uint8_t* data, int length, int kind) {
    if (!data || length <= 0) {
        return;
    }
    const auto size = static_cast<size_t>(length);
    switch (kind) {
    case MirrorFrame: {
        // Length-prefixed NAL units become start-code units in place; a length past the end ends the walk.
        std::vector<uint8_t> copy(data, data + size);
        for (size_t at = 0; at < size && size - at >= 4;) {
            const size_t nal = Be32(&copy[at]);
            std::memcpy(&copy[at], kStartCode, 4);
            if (nal > size - at - 4) {
                break;
            }
            at += 4 + nal;
        }
        Queue(nullptr, 0, copy.data(), size);
        break;
    }
    case AvcConfig: {
        if (size < 8) {
            return;
        }
        const size_t sps = Be16(&data[6]);
        if (sps + 11 > size) {
            return;
        }
        const size_t pps = Be16(&data[sps + 9]);
        if (pps > size - sps - 11) {
            return;
        }
        std::vector<uint8_t> unit;
        unit.reserve(sps + pps + 8);
        unit.insert(unit.end(), kStartCode, kStartCode + 4);
        unit.insert(unit.end(), data + 8, data + 8 + sps);
        unit.insert(unit.end(), kStartCode, kStartCode + 4);
        unit.insert(unit.end(), data + sps + 11, data + sps + 11 + pps);
        Queue(nullptr, 0, unit.data(), unit.size());
        break;
    }
    case AnnexB:
        Queue(nullptr, 0, data, size);
        break;
    case Rtp:
        if (!pRtpDecoder) {
            rtp_space_.resize(kRtpSpace);
            pRtpDecoder = std::make_unique<RtpH264Depacketizer>(96, rtp_space_);
        }
        pRtpDecoder->Feed(std::span(data, size),
                          [this](std::span<const uint8_t> nal) { Queue(kStartCode, 4, nal.data(), nal.size()); });
        break;
    default:
        break;
    }
}

VideoChannel::Decoded VideoChannel::DecodeNext() {
    Decoded result;
    if (!pCodecCtx) {
        return result;
    }
    lq_node* link = lq_get(&Units);
    if (!link) {
        return result;
    }
    NalUnitPtr unit(NalUnitOf(link));
    queued_bytes_ -= unit->Length;
    if (av_new_packet(pPacket.get(), static_cast<int>(unit->Length)) != 0) {
        return result;
    }
    std::memcpy(pPacket->data, unit->Data, unit->Length);
    unit.reset();
    const int sent = avcodec_send_packet(pCodecCtx.get(), pPacket.get());
    av_packet_unref(pPacket.get());
    if ((sent < 0 && sent != AVERROR(EAGAIN)) || avcodec_receive_frame(pCodecCtx.get(), pFrame.get()) != 0) {
        return result;  // decoding errors consume the unit and give no picture
    }
    GotPicture = 1;
    const int w = pFrame->width;
    const int h = pFrame->height;
    if (w >= 101 && w <= 1920 && h >= 101 && h <= 1920) {
        if (w != Width || h != Height) {
            Width = w;
            Height = h;
            result.SizeChanged = true;
        }
        result.NewPicture = true;
    }
    return result;
}

}  // namespace receiver
