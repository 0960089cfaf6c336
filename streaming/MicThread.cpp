#include "streaming/MicThread.h"

#include <cstdio>
#include <optional>

#include "platform/audio/SoundInputs.h"
#include "streaming/LiveException.h"

extern "C" {
#include <libavutil/error.h>
}

namespace streaming {

namespace {

std::string OpenFailure(int error_code, const std::string& input_name) {
    char text[64] = {};
    std::snprintf(text, sizeof text, "Couldn't open input audio stream: %d ", error_code);
    return text + input_name;
}

}  // namespace

TMicThread::TMicThread(const std::string& deviceName, int volume, TOutputStateReader outputState)
    : TAudioCaptureThread(volume, std::move(outputState), true), DeviceName(deviceName) {
    const std::string input_name = "audio=" + DeviceName;
    // Only a name of our own list reaches the sound server.
    const std::optional<std::string> source = platform::audio::MicrophoneSource(DeviceName);
    if (!source) {
        throw LiveException(kLiveCaptureError, OpenFailure(AVERROR(ENOENT), input_name));
    }
    const TCaptureTexts texts = {
        [&input_name](int error_code) { return OpenFailure(error_code, input_name); },
        "Couldn't find stream information.（无法获取流信息）\n",
        "Didn't find a audio stream.（没有找到音频流）\n",
        "Codec not found.（没有找到解码器）\n",
        "Could not open codec.（无法打开解码器）\n",
    };
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "sample_rate", 44100, 0);
    try {
        Open(*source, &options, texts);
    } catch (...) {
        av_dict_free(&options);
        throw;
    }
    av_dict_free(&options);
}

TMicThread::~TMicThread() = default;

}  // namespace streaming
