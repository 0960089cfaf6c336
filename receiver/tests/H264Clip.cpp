#include "H264Clip.h"

#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace receiver_test {

Clip EncodeClip(const ClipOptions& o) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        throw std::runtime_error("no libx264 encoder");
    }
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->width = o.width;
    ctx->height = o.height;
    ctx->time_base = {1, 30};
    ctx->framerate = {30, 1};
    ctx->pix_fmt = av_get_pix_fmt(o.pix_fmt);
    ctx->max_b_frames = 0;
    ctx->gop_size = 10;
    ctx->slices = o.slices;
    ctx->thread_count = 1;
    if (o.global_header) {
        ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
    av_opt_set(ctx->priv_data, "tune", "zerolatency", 0);
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        throw std::runtime_error("libx264 refused the options");
    }
    Clip clip;
    if (ctx->extradata_size > 0) {
        clip.extradata.assign(ctx->extradata, ctx->extradata + ctx->extradata_size);
    }
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    frame->format = ctx->pix_fmt;
    frame->width = o.width;
    frame->height = o.height;
    av_frame_get_buffer(frame, 0);
    auto drain = [&] {
        while (avcodec_receive_packet(ctx, packet) == 0) {
            clip.units.emplace_back(packet->data, packet->data + packet->size);
            av_packet_unref(packet);
        }
    };
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(ctx->pix_fmt);
    for (int n = 0; n < o.frames; n++) {
        av_frame_make_writable(frame);
        // A moving pattern, different in every plane, so that every picture differs.
        for (int p = 0; p < 3; p++) {
            const int w = p == 0 ? o.width : AV_CEIL_RSHIFT(o.width, desc->log2_chroma_w);
            const int h = p == 0 ? o.height : AV_CEIL_RSHIFT(o.height, desc->log2_chroma_h);
            for (int y = 0; y < h; y++) {
                for (int x = 0; x < w; x++) {
                    const int solid = p == 0 ? o.solid_y : p == 1 ? o.solid_u : o.solid_v;
                    frame->data[p][y * frame->linesize[p] + x] =
                        o.solid_y >= 0 ? static_cast<uint8_t>(solid)
                                       : static_cast<uint8_t>((x * (p + 1) + y * 3 + n * 7 + ((x / 32 + y / 32 + n) % 2) * 60));
                }
            }
        }
        frame->pts = n;
        avcodec_send_frame(ctx, frame);
        drain();
    }
    avcodec_send_frame(ctx, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    return clip;
}

Picture Describe(const AVFrame* f) {
    Picture p{f->width, f->height, 1469598103934665603ull};
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format));
    for (int plane = 0; plane < 3 && f->data[plane]; plane++) {
        const int w = plane == 0 ? f->width : AV_CEIL_RSHIFT(f->width, desc->log2_chroma_w);
        const int h = plane == 0 ? f->height : AV_CEIL_RSHIFT(f->height, desc->log2_chroma_h);
        for (int y = 0; y < h; y++) {
            const uint8_t* row = f->data[plane] + static_cast<ptrdiff_t>(y) * f->linesize[plane];
            for (int x = 0; x < w; x++) {
                p.digest = (p.digest ^ row[x]) * 1099511628211ull;
            }
        }
    }
    return p;
}

std::vector<Picture> ReferenceDecode(const Clip& clip) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->thread_count = 1;
    if (!clip.extradata.empty()) {
        ctx->extradata = static_cast<uint8_t*>(av_mallocz(clip.extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        std::copy(clip.extradata.begin(), clip.extradata.end(), ctx->extradata);
        ctx->extradata_size = static_cast<int>(clip.extradata.size());
    }
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<Picture> pictures;
    auto drain = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0) {
            pictures.push_back(Describe(frame));
            av_frame_unref(frame);
        }
    };
    for (const Bytes& unit : clip.units) {
        av_new_packet(packet, static_cast<int>(unit.size()));
        std::copy(unit.begin(), unit.end(), packet->data);
        avcodec_send_packet(ctx, packet);
        av_packet_unref(packet);
        drain();
    }
    avcodec_send_packet(ctx, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    return pictures;
}

std::vector<Bytes> SplitNals(const Bytes& d) {
    std::vector<Bytes> nals;
    size_t i = 0, start = std::string::npos;
    while (i + 3 <= d.size()) {
        if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1) {
            if (start != std::string::npos) {
                size_t end = i;
                while (end > start && d[end - 1] == 0) {
                    end--;
                }
                nals.emplace_back(d.begin() + static_cast<long>(start), d.begin() + static_cast<long>(end));
            }
            i += 3;
            start = i;
        } else {
            i++;
        }
    }
    if (start != std::string::npos && start < d.size()) {
        nals.emplace_back(d.begin() + static_cast<long>(start), d.end());
    }
    return nals;
}

Bytes LengthPrefixed(const Bytes& annexb) {
    Bytes out;
    for (const Bytes& nal : SplitNals(annexb)) {
        const auto n = static_cast<uint32_t>(nal.size());
        out.insert(out.end(), {static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
                               static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)});
        out.insert(out.end(), nal.begin(), nal.end());
    }
    return out;
}

Bytes AvcConfigRecord(const Bytes& sps, const Bytes& pps) {
    Bytes r{1, sps.at(1), sps.at(2), sps.at(3), 0xFF, 0xE1, static_cast<unsigned char>(sps.size() >> 8),
            static_cast<unsigned char>(sps.size())};
    r.insert(r.end(), sps.begin(), sps.end());
    r.insert(r.end(), {1, static_cast<unsigned char>(pps.size() >> 8), static_cast<unsigned char>(pps.size())});
    r.insert(r.end(), pps.begin(), pps.end());
    return r;
}

}  // namespace receiver_test
