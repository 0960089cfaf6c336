#pragma once
// An FFmpeg capture device opened completely (input, stream information, best stream, opened decoder), as
// every live capture worker does at construction so that a missing device fails the cycle before it runs.

#include <functional>
#include <string>

#include "streaming/FfmpegHandles.h"

namespace streaming {

// What each failing step throws (LiveException code 2); the open text gets FFmpeg's error code.
struct TCaptureTexts {
    std::function<std::string(int error_code)> open;
    std::string stream_info;
    std::string no_stream;
    std::string no_codec;
    std::string codec_open;
};

struct TCaptureInput {
    InputContextHandle Input;
    CodecContextHandle Decoder;
    int StreamIndex = -1;
};

// The X display the screen recorders grab: ours, never a name from outside.
std::string OwnDisplayName();

// options may be null; format_name is an FFmpeg input device ("pulse", "x11grab").
TCaptureInput OpenCaptureInput(const char* format_name, const std::string& url, AVDictionary** options,
                               AVMediaType media_type, const TCaptureTexts& texts);

}  // namespace streaming
