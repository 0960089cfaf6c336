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

std::string Utf8(const std::u16string& text) {
    std::string utf8;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;  // a lone surrogate
        }
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (code >> 12));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (code >> 18));
            utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

std::string OpenFailure(int error_code, const std::string& input_name) {
    char text[64] = {};
    std::snprintf(text, sizeof text, "Couldn't open input audio stream: %d ", error_code);
    return text + input_name;
}

}  // namespace

TMicThread::TMicThread(const std::u16string& deviceName, int volume, TOutputStateReader outputState)
    : TAudioCaptureThread(volume, std::move(outputState), true), DeviceName(deviceName) {
    const std::string friendly_name = Utf8(DeviceName);
    const std::string input_name = "audio=" + friendly_name;
    // Only a name of our own list reaches the sound server.
    const std::optional<std::string> source = platform::audio::MicrophoneSource(friendly_name);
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
