#include "streaming/CaptureInput.h"

#include <cstdlib>

#include "streaming/LiveException.h"

extern "C" {
#include <libavdevice/avdevice.h>
}

namespace streaming {

std::string OwnDisplayName() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr ? display : "";
}

TCaptureInput OpenCaptureInput(const char* format_name, const std::string& url, AVDictionary** options,
                               AVMediaType media_type, const TCaptureTexts& texts) {
    avdevice_register_all();
    TCaptureInput capture;
    const AVInputFormat* format = av_find_input_format(format_name);
    if (format == nullptr) {
        throw LiveException(kLiveCaptureError, texts.open(AVERROR_DEMUXER_NOT_FOUND));
    }
    AVFormatContext* input = avformat_alloc_context();
    // On failure avformat_open_input frees the context itself.
    const int opened = avformat_open_input(&input, url.c_str(), format, options);
    if (opened < 0) {
        throw LiveException(kLiveCaptureError, texts.open(opened));
    }
    capture.Input.reset(input);
    if (avformat_find_stream_info(input, nullptr) < 0) {
        throw LiveException(kLiveCaptureError, texts.stream_info);
    }
    capture.StreamIndex = av_find_best_stream(input, media_type, -1, -1, nullptr, 0);
    if (capture.StreamIndex < 0) {
        throw LiveException(kLiveCaptureError, texts.no_stream);
    }
    const AVCodecParameters* parameters = input->streams[capture.StreamIndex]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (decoder == nullptr) {
        throw LiveException(kLiveCaptureError, texts.no_codec);
    }
    capture.Decoder.reset(avcodec_alloc_context3(decoder));
    if (!capture.Decoder || avcodec_parameters_to_context(capture.Decoder.get(), parameters) < 0) {
        throw LiveException(kLiveCaptureError, texts.codec_open);
    }
    capture.Decoder->pkt_timebase = input->streams[capture.StreamIndex]->time_base;
    // Readers size their chunks and queues by the time base; a decoder keeps it one over the sample rate.
    if (media_type == AVMEDIA_TYPE_AUDIO && capture.Decoder->sample_rate > 0) {
        capture.Decoder->time_base = AVRational{1, capture.Decoder->sample_rate};
    }
    if (avcodec_open2(capture.Decoder.get(), decoder, nullptr) < 0) {
        throw LiveException(kLiveCaptureError, texts.codec_open);
    }
    return capture;
}

}  // namespace streaming
