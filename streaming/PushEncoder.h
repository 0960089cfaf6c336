#pragma once
// The desktop pushers' one H.264 encoder: a plain context stands in for the "x.avi" carrier (no global
// header, so SPS and PPS stay in band), "ultrafast", qp 16, no B-frames, YUV 4:2:0, time base 1 / fps,
// sliced threads; and the picture it encodes, first pts 0.

#include <functional>

#include "streaming/FfmpegHandles.h"

namespace streaming {

// settings adds what one pusher sets beyond these before the encoder opens. Throws std::runtime_error
// "Codec not found.（没有找到编码器）", "构建输出流失败" or "打开编码器失败".
CodecContextHandle OpenPushEncoder(int width, int height, int fps, int gop,
                                   const std::function<void(AVCodecContext&)>& settings);
FrameHandle MakePushPicture(int width, int height);

}  // namespace streaming
