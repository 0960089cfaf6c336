#include "streaming/PushEncoder.h"

#include <new>
#include <stdexcept>

extern "C" {
#include <libavutil/opt.h>
}

namespace streaming {

CodecContextHandle OpenPushEncoder(int width, int height, int fps, int gop,
                                   const std::function<void(AVCodecContext&)>& settings) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (codec == nullptr) {
        throw std::runtime_error("Codec not found.（没有找到编码器）");
    }
    CodecContextHandle encoder(avcodec_alloc_context3(codec));
    if (!encoder || fps <= 0) {
        throw std::runtime_error("构建输出流失败");
    }
    av_opt_set(encoder->priv_data, "preset", "ultrafast", 0);
    av_opt_set(encoder.get(), "qp", "16", AV_OPT_SEARCH_CHILDREN);
    encoder->codec_type = AVMEDIA_TYPE_VIDEO;
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = AVRational{1, fps};
    encoder->framerate = AVRational{fps, 1};
    encoder->gop_size = gop;
    encoder->max_b_frames = 0;
    // Frame threads hold back one frame per thread; slices do not.
    encoder->thread_type = FF_THREAD_SLICE;
    settings(*encoder);
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0) {
        throw std::runtime_error("打开编码器失败");
    }
    return encoder;
}

FrameHandle MakePushPicture(int width, int height) {
    FrameHandle picture(av_frame_alloc());
    if (!picture) {
        throw std::bad_alloc();
    }
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = width;
    picture->height = height;
    picture->pts = 0;
    if (av_frame_get_buffer(picture.get(), 0) < 0) {
        throw std::bad_alloc();
    }
    return picture;
}

}  // namespace streaming
