#include "streaming/MediaLibrary.h"

#include <mutex>

#include "platform/log/Log.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace streaming {

void RegisterMediaLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        avdevice_register_all();
        avformat_network_init();
        // The engines write no diagnostics of their own; FFmpeg's lines only when debugging.
        if (!platform::log::IsEnabled(platform::log::Level::Debug)) {
            av_log_set_level(AV_LOG_QUIET);
        }
    });
}

}  // namespace streaming
