#include "streaming/CapThread.h"

#include <cstdio>

#include "platform/audio/SoundInputs.h"

namespace streaming {

TCapThread::TCapThread(int volume, TOutputStateReader outputState)
    : TAudioCaptureThread(volume, std::move(outputState), false) {
    const TCaptureTexts texts = {
        [](int error_code) {
            char text[96] = {};
            std::snprintf(text, sizeof text, "Couldn't open input audio stream: %d virtual-audio-capturer",
                          error_code);
            return std::string(text);
        },
        "Couldn't find stream2 information.（无法获取流信息）\n",
        "Didn't find a audio stream2.（没有找到视频流）\n",
        "Codec2 not found.（没有找到解码器）\n",
        "Could not open codec2.（无法打开解码器）\n",
    };
    Open(platform::audio::SystemSoundSource(), nullptr, texts);
}

TCapThread::~TCapThread() = default;

}  // namespace streaming
