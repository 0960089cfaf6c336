#include "AudioEncoders.h"

#include <stdexcept>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace receiver_test {
namespace {

struct Encoder {
    AVCodecContext* ctx = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    ~Encoder() {
        avcodec_free_context(&ctx);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    void Drain(std::vector<Bytes>& out) {
        while (avcodec_receive_packet(ctx, packet) == 0) {
            out.emplace_back(packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
    }
    void Send(const AVFrame* f, std::vector<Bytes>& out) {
        if (avcodec_send_frame(ctx, f) < 0) {
            throw std::runtime_error("encoder refused a frame");
        }
        Drain(out);
    }
};

void Check(int err, const char* what) {
    if (err < 0) {
        throw std::runtime_error(std::string(what) + " failed: " + std::to_string(err));
    }
}

}  // namespace

AlacStream EncodeAlac(const std::vector<int32_t>& samples, int channels, int bits, int frame_size,
                      int compression_level) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_ALAC);
    Encoder enc;
    enc.ctx = avcodec_alloc_context3(codec);
    enc.ctx->sample_rate = 44100;
    enc.ctx->sample_fmt = bits == 16 ? AV_SAMPLE_FMT_S16P : AV_SAMPLE_FMT_S32P;
    enc.ctx->bits_per_raw_sample = bits;
    enc.ctx->compression_level = compression_level;
    enc.ctx->frame_size = frame_size;
    av_channel_layout_default(&enc.ctx->ch_layout, channels);
    Check(avcodec_open2(enc.ctx, codec, nullptr), "alac encoder open");

    AlacStream stream;
    stream.frame_size = enc.ctx->frame_size;
    if (enc.ctx->extradata_size < 36) {
        throw std::runtime_error("alac encoder gave no set-up record");
    }
    std::copy(enc.ctx->extradata + 12, enc.ctx->extradata + 36, stream.info.begin() + 24);

    const size_t total = samples.size() / static_cast<size_t>(channels);
    for (size_t start = 0; start < total; start += static_cast<size_t>(stream.frame_size)) {
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(stream.frame_size), total - start));
        av_frame_unref(enc.frame);
        enc.frame->format = enc.ctx->sample_fmt;
        enc.frame->nb_samples = n;
        av_channel_layout_copy(&enc.frame->ch_layout, &enc.ctx->ch_layout);
        Check(av_frame_get_buffer(enc.frame, 0), "frame buffer");
        for (int ch = 0; ch < channels; ch++) {
            for (int i = 0; i < n; i++) {
                const int32_t v = samples[(start + static_cast<size_t>(i)) * static_cast<size_t>(channels) +
                                          static_cast<size_t>(ch)];
                if (bits == 16) {
                    reinterpret_cast<int16_t*>(enc.frame->extended_data[ch])[i] = static_cast<int16_t>(v);
                } else {
                    reinterpret_cast<int32_t*>(enc.frame->extended_data[ch])[i] =
                        static_cast<int32_t>(static_cast<uint32_t>(v) << 8);
                }
            }
        }
        enc.Send(enc.frame, stream.frames);
    }
    enc.Send(nullptr, stream.frames);
    return stream;
}

AacStream EncodeAacLc(const std::vector<float>& samples, int sample_rate) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    Encoder enc;
    enc.ctx = avcodec_alloc_context3(codec);
    enc.ctx->sample_rate = sample_rate;
    enc.ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    enc.ctx->bit_rate = 128000;
    enc.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_channel_layout_default(&enc.ctx->ch_layout, 1);
    Check(avcodec_open2(enc.ctx, codec, nullptr), "aac encoder open");

    AacStream stream;
    stream.config.assign(enc.ctx->extradata, enc.ctx->extradata + enc.ctx->extradata_size);
    const size_t frame = static_cast<size_t>(enc.ctx->frame_size);
    for (size_t start = 0; start + frame <= samples.size(); start += frame) {
        av_frame_unref(enc.frame);
        enc.frame->format = AV_SAMPLE_FMT_FLTP;
        enc.frame->nb_samples = static_cast<int>(frame);
        av_channel_layout_copy(&enc.frame->ch_layout, &enc.ctx->ch_layout);
        Check(av_frame_get_buffer(enc.frame, 0), "frame buffer");
        std::copy(samples.begin() + static_cast<long>(start), samples.begin() + static_cast<long>(start + frame),
                  reinterpret_cast<float*>(enc.frame->extended_data[0]));
        enc.Send(enc.frame, stream.units);
    }
    enc.Send(nullptr, stream.units);
    return stream;
}

Bytes PcmBytes(const std::vector<int32_t>& samples, int bits) {
    Bytes out;
    for (int32_t v : samples) {
        const auto u = static_cast<uint32_t>(v);
        out.push_back(static_cast<unsigned char>(u & 0xFF));
        out.push_back(static_cast<unsigned char>((u >> 8) & 0xFF));
        if (bits == 24) {
            out.push_back(static_cast<unsigned char>((u >> 16) & 0xFF));
        }
    }
    return out;
}

}  // namespace receiver_test
