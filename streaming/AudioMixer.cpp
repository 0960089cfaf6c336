#include "streaming/AudioMixer.h"

#include <array>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "streaming/SampleFifo.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace streaming {

namespace {

struct InOutDeleter {
    void operator()(AVFilterInOut* in_out) const { avfilter_inout_free(&in_out); }
};

AVFilterInOut* MakeOpenEnd(const char* name, AVFilterContext* filter, AVFilterInOut* next) {
    AVFilterInOut* end = avfilter_inout_alloc();
    if (end == nullptr) {
        throw std::bad_alloc();
    }
    end->name = av_strdup(name);
    end->filter_ctx = filter;
    end->pad_idx = 0;
    end->next = next;
    return end;
}

// A decoder without a channel layout is taken with the default layout of its channel count. Read-only:
// the decoder belongs to a capture worker that keeps decoding into it.
std::uint64_t ChannelMaskOf(const AVCodecContext& decoder) {
    if (decoder.ch_layout.order == AV_CHANNEL_ORDER_NATIVE) {
        return decoder.ch_layout.u.mask;
    }
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, decoder.ch_layout.nb_channels);
    const std::uint64_t mask = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
    av_channel_layout_uninit(&layout);
    return mask;
}

AVFilterContext* AddSource(AVFilterGraph* graph, const char* name, const AVCodecContext& decoder,
                           const char* failure_text) {
    AVFilterContext* source = nullptr;
    const std::string argument = BufferSourceArgument(decoder);
    if (avfilter_graph_create_filter(&source, avfilter_get_by_name("abuffer"), name, argument.c_str(),
                                     nullptr, graph) < 0) {
        throw std::runtime_error(failure_text);
    }
    return source;
}

AVFilterContext* AddVolume(AVFilterGraph* graph, const char* name, AVFilterContext* source, float percent,
                           const char* failure_text) {
    AVFilterContext* volume = nullptr;
    const std::string argument = VolumeFilterArgument(percent);
    if (avfilter_graph_create_filter(&volume, avfilter_get_by_name("volume"), name, argument.c_str(), nullptr,
                                     graph) < 0 ||
        avfilter_link(source, 0, volume, 0) < 0) {
        throw std::runtime_error(failure_text);
    }
    return volume;
}

}  // namespace

TAudioMixer::~TAudioMixer() {
    avfilter_graph_free(&Graph);
}

std::string VolumeFilterArgument(float percent) {
    std::array<char, 64> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), percent / 100.0f,
                                      std::chars_format::fixed, 2);
    return "volume=" + std::string(digits.data(), result.ptr);
}

std::string BufferSourceArgument(const AVCodecContext& decoder) {
    const char* format_name = av_get_sample_fmt_name(decoder.sample_fmt);
    std::array<char, 256> text{};
    std::snprintf(text.data(), text.size(),
                  "time_base=%d/%d:sample_rate=%d:sample_fmt=%s:channel_layout=0x%" PRIx64,
                  decoder.time_base.den <= 1 ? 1 : decoder.time_base.num, SampleTimeBaseDenominator(decoder),
                  decoder.sample_rate, format_name != nullptr ? format_name : "none", ChannelMaskOf(decoder));
    return text.data();
}

void InitAudioMixer(TAudioMixer& mixer, const AVCodecContext& micDecoder, float micVolume,
                    const AVCodecContext* sysDecoder, float sysVolume, const AVCodecContext& encoder) {
    mixer.Graph = avfilter_graph_alloc();
    if (mixer.Graph == nullptr) {
        throw std::bad_alloc();
    }
    mixer.Graph->nb_threads = 1;

    mixer.MicSource = AddSource(mixer.Graph, "in0", micDecoder, "Cannot create audio buffer source1\n");
    mixer.MicVolume = micVolume;
    mixer.MicVolumeFilter =
        AddVolume(mixer.Graph, "vol0", mixer.MicSource, micVolume, "Cannot create audio volume1\n");
    if (sysDecoder != nullptr) {
        mixer.SysSource = AddSource(mixer.Graph, "in1", *sysDecoder, "Cannot create audio buffer source2\n");
        mixer.SysVolume = sysVolume;
        mixer.SysVolumeFilter =
            AddVolume(mixer.Graph, "vol1", mixer.SysSource, sysVolume, "Cannot create audio volume2\n");
    }

    if (avfilter_graph_create_filter(&mixer.Sink, avfilter_get_by_name("abuffersink"), "out", nullptr,
                                     nullptr, mixer.Graph) < 0) {
        throw std::runtime_error("Cannot create audio buffer sink\n");
    }
    const AVSampleFormat sample_formats[] = {encoder.sample_fmt, AV_SAMPLE_FMT_NONE};
    if (av_opt_set_int_list(mixer.Sink, "sample_fmts", sample_formats, AV_SAMPLE_FMT_NONE,
                            AV_OPT_SEARCH_CHILDREN) < 0) {
        throw std::runtime_error("Cannot set output sample format\n");
    }
    char layout_name[64] = {};
    if (av_channel_layout_describe(&encoder.ch_layout, layout_name, sizeof(layout_name)) < 0 ||
        av_opt_set(mixer.Sink, "ch_layouts", layout_name, AV_OPT_SEARCH_CHILDREN) < 0) {
        throw std::runtime_error("Cannot set output channel layout\n");
    }
    const int sample_rates[] = {encoder.sample_rate, -1};
    if (av_opt_set_int_list(mixer.Sink, "sample_rates", sample_rates, -1, AV_OPT_SEARCH_CHILDREN) < 0) {
        throw std::runtime_error("Cannot set output sample rate\n");
    }

    // Open ends of the text: the volume filters feed it, the sink takes its result.
    AVFilterInOut* source_ends = nullptr;
    if (mixer.SysVolumeFilter != nullptr) {
        source_ends = MakeOpenEnd("vol1", mixer.SysVolumeFilter, nullptr);
    }
    std::unique_ptr<AVFilterInOut, InOutDeleter> outputs(
        MakeOpenEnd("vol0", mixer.MicVolumeFilter, source_ends));
    std::unique_ptr<AVFilterInOut, InOutDeleter> inputs(MakeOpenEnd("out", mixer.Sink, nullptr));
    // One source passes through "anull" (an audio graph cannot hold the video "null").
    const char* graph_text =
        mixer.SysVolumeFilter != nullptr ? "[vol0][vol1]amix=inputs=2[out]" : "[vol0]anull[out]";
    AVFilterInOut* inputs_raw = inputs.release();
    AVFilterInOut* outputs_raw = outputs.release();
    const int parsed = avfilter_graph_parse_ptr(mixer.Graph, graph_text, &inputs_raw, &outputs_raw, nullptr);
    avfilter_inout_free(&inputs_raw);
    avfilter_inout_free(&outputs_raw);
    if (parsed < 0) {
        throw std::runtime_error("Cannot avfilter_graph_parse_ptr\n");
    }
    if (avfilter_graph_config(mixer.Graph, nullptr) < 0) {
        throw std::runtime_error("Cannot avfilter_graph_config\n");
    }
    av_buffersink_set_frame_size(mixer.Sink, 1024);
}

}  // namespace streaming
