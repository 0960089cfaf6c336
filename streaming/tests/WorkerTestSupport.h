#pragma once
// Small helpers of the capture worker tests: making and reading the pictures a worker queues.

#include "Waiting.h"
#include "streaming/FfmpegHandles.h"

namespace streaming::testing {

using suite_test::WaitUntil;

inline FrameHandle MakePicture(int width, int height) {
    FrameHandle picture(av_frame_alloc());
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = width;
    picture->height = height;
    av_frame_get_buffer(picture.get(), 0);
    return picture;
}

inline int LumaAt(const AVFrame& picture, int x, int y) {
    return picture.data[0][y * picture.linesize[0] + x];
}

}  // namespace streaming::testing
