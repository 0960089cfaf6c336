#pragma once
// The live broadcast's audio mix: one "abuffer" source and one "volume" filter per sound, "amix" for two
// sounds, and an "abuffersink" that hands out frames of exactly one AAC frame in the encoder's format.

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
}

namespace streaming {

struct TAudioMixer {
    TAudioMixer() = default;
    TAudioMixer(const TAudioMixer&) = delete;
    TAudioMixer& operator=(const TAudioMixer&) = delete;
    // Frees the graph, and with it every filter of the record.
    ~TAudioMixer();

    AVFilterContext* MicSource = nullptr;
    float MicVolume = 0;  // percent, as the graph was built
    AVFilterContext* MicVolumeFilter = nullptr;
    AVFilterContext* SysSource = nullptr;  // null without a second source
    float SysVolume = 0;                   // 0 without a second source
    AVFilterContext* SysVolumeFilter = nullptr;
    AVFilterContext* Sink = nullptr;
    AVFilterGraph* Graph = nullptr;
};

// Builds the graph into mixer (a fresh record). sysDecoder may be null for a one-source graph. Throws
// std::runtime_error with the step's text; the caller then frees the half-filled record.
void InitAudioMixer(TAudioMixer& mixer, const AVCodecContext& micDecoder, float micVolume,
                    const AVCodecContext* sysDecoder, float sysVolume, const AVCodecContext& encoder);

// "volume=" and percent / 100 with two decimals and a decimal point, whatever the locale.
std::string VolumeFilterArgument(float percent);
// The "abuffer" argument text for a decoder's samples.
std::string BufferSourceArgument(const AVCodecContext& decoder);

}  // namespace streaming
