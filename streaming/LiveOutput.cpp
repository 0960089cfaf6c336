#include "streaming/LiveOutput.h"

#include <stdexcept>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
}

namespace streaming {

namespace {

constexpr int kVideoEncoderThreads = 2;

// A fresh dictionary per encoder: opening an encoder takes the entries it uses out of it.
AVDictionary* EncoderOptions() {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", "veryfast", 0);
    av_dict_set(&options, "tune", "zerolatency", 0);
    return options;
}

bool OpenEncoder(AVCodecContext* encoder, const AVCodec* codec) {
    AVDictionary* options = EncoderOptions();
    const int opened = avcodec_open2(encoder, codec, &options);
    av_dict_free(&options);
    return opened >= 0;
}

}  // namespace

TLiveOutput::~TLiveOutput() {
    Close();
}

void TLiveOutput::AddStreams(int width, int height, int fps, int gop) {
    const bool global_header = (Format->oformat->flags & AVFMT_GLOBALHEADER) != 0;

    AudioStream = avformat_new_stream(Format, nullptr);
    VideoStream = avformat_new_stream(Format, nullptr);
    if (AudioStream == nullptr || VideoStream == nullptr) {
        throw std::bad_alloc();
    }
    AudioStream->id = AudioStream->index;
    VideoStream->id = VideoStream->index;

    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    AudioEncoder = aac != nullptr ? avcodec_alloc_context3(aac) : nullptr;
    if (AudioEncoder == nullptr) {
        throw std::runtime_error("Audio 编码器打开失败，退出程序");
    }
    AudioEncoder->codec_type = AVMEDIA_TYPE_AUDIO;
    av_channel_layout_default(&AudioEncoder->ch_layout, 1);
    AudioEncoder->sample_rate = 44100;
    AudioEncoder->frame_size = 1024;
    AudioEncoder->time_base = AVRational{1, 44100};
    AudioEncoder->sample_fmt = aac->sample_fmts != nullptr ? aac->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    if (global_header) {
        AudioEncoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (!OpenEncoder(AudioEncoder, aac)) {
        throw std::runtime_error("Audio 编码器打开失败，退出程序");
    }
    if (avcodec_parameters_from_context(AudioStream->codecpar, AudioEncoder) < 0) {
        throw std::runtime_error("Failed to copy encoder parameters to output stream");
    }
    AudioStream->time_base = AudioEncoder->time_base;

    const AVCodec* h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
    VideoEncoder = h264 != nullptr ? avcodec_alloc_context3(h264) : nullptr;
    if (VideoEncoder == nullptr) {
        throw std::runtime_error("Video 编码器打开失败，退出程序");
    }
    VideoEncoder->codec_type = AVMEDIA_TYPE_VIDEO;
    VideoEncoder->width = width;
    VideoEncoder->height = height;
    VideoEncoder->time_base = AVRational{1, fps};
    VideoEncoder->framerate = AVRational{fps, 1};
    VideoEncoder->pix_fmt = AV_PIX_FMT_YUV420P;
    VideoEncoder->gop_size = gop;
    VideoEncoder->max_b_frames = 0;
    VideoEncoder->qmin = 30;
    VideoEncoder->qmax = 51;
    VideoEncoder->max_qdiff = 4;
    VideoEncoder->qcompress = 0.8f;
    VideoEncoder->me_range = 0;
    // A few slice threads: x264's automatic count (1.5 per core) cuts a 1080p picture into slices of a few
    // macroblock rows whose hand-offs cost more CPU than they save (1600x1080 at 10 fps: about 22 ms a
    // picture against 12 ms with two threads), and each slice costs bits.
    VideoEncoder->thread_count = kVideoEncoderThreads;
    if (global_header) {
        VideoEncoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (fps <= 0 || !OpenEncoder(VideoEncoder, h264)) {
        throw std::runtime_error("Video 编码器打开失败，退出程序");
    }
    // The header write reads the video stream's parameters; FFmpeg 5.1 no longer takes them from the encoder.
    if (avcodec_parameters_from_context(VideoStream->codecpar, VideoEncoder) < 0) {
        throw std::runtime_error("Failed to copy encoder parameters to output stream");
    }
    VideoStream->time_base = VideoEncoder->time_base;
}

void TLiveOutput::FlushEveryPacket() {
    Format->flush_packets = 1;
    Format->flags |= AVFMT_FLAG_FLUSH_PACKETS;
}

void TLiveOutput::InitAacFilter() {
    const AVBitStreamFilter* filter = av_bsf_get_by_name("aac_adtstoasc");
    if (filter == nullptr || av_bsf_alloc(filter, &AacFilter) < 0) {
        return;
    }
    avcodec_parameters_from_context(AacFilter->par_in, AudioEncoder);
    AacFilter->time_base_in = AudioStream->time_base;
    if (av_bsf_init(AacFilter) < 0) {
        av_bsf_free(&AacFilter);
    }
}

int TLiveOutput::WriteInterleaved(AVPacket* packet) {
    return av_interleaved_write_frame(Format, packet);
}

int TLiveOutput::WriteAudio(const AVPacket& packet) {
    AVPacket* copy = av_packet_clone(&packet);
    if (copy == nullptr) {
        return AVERROR(ENOMEM);
    }
    if (AacFilter == nullptr) {
        const int written = WriteInterleaved(copy);
        av_packet_free(&copy);
        return written;
    }
    int result = av_bsf_send_packet(AacFilter, copy);
    av_packet_free(&copy);
    if (result < 0) {
        return result;
    }
    AVPacket* filtered = av_packet_alloc();
    while ((result = av_bsf_receive_packet(AacFilter, filtered)) >= 0) {
        const int written = WriteInterleaved(filtered);
        av_packet_unref(filtered);
        if (written < 0) {
            av_packet_free(&filtered);
            return written;
        }
    }
    av_packet_free(&filtered);
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? 0 : result;
}

void TLiveOutput::Close() {
    av_bsf_free(&AacFilter);
    avcodec_free_context(&AudioEncoder);
    avcodec_free_context(&VideoEncoder);
    if (Format != nullptr) {
        if ((Format->oformat->flags & AVFMT_NOFILE) == 0) {
            avio_closep(&Format->pb);
        }
        avformat_free_context(Format);
        Format = nullptr;
    }
    AudioStream = nullptr;
    VideoStream = nullptr;
}

}  // namespace streaming
