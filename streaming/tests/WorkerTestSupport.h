#pragma once
// Small helpers of the capture worker tests: waiting for a condition with a deadline, and reading what a
// worker queued.

#include <chrono>
#include <functional>
#include <thread>

#include "streaming/FfmpegHandles.h"

namespace streaming::testing {

inline bool WaitUntil(const std::function<bool()>& condition, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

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
