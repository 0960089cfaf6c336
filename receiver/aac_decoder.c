/* AAC-ELD through FFmpeg's native AAC decoder (fdk-aac is not in Debian main). */
#include "receiver/aac_decoder.h"

#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct aac_decoder_s {
    int flags;
    AVCodecContext *context;
    AVPacket *packet;
    AVFrame *frame;
};

static const unsigned char eld_config[4] = {0xF8, 0xE8, 0x50, 0x00};

/* What the console line reports: FFmpeg learns the rate and frame size only from the first frame. */
typedef struct {
    int aot, sample_rate, frame_size;
} config_info;

static unsigned read_bits(const unsigned char *data, int len, int *pos, int n) {
    unsigned v = 0;
    for (int i = 0; i < n; i++, (*pos)++) {
        int byte = *pos / 8;
        v = v << 1 | (byte < len ? (unsigned)(data[byte] >> (7 - *pos % 8)) & 1u : 0u);
    }
    return v;
}

static config_info read_config(const unsigned char *data, int len) {
    static const int rates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                  22050, 16000, 12000, 11025, 8000,  7350};
    config_info info = {0, 0, 0};
    int pos = 0;
    info.aot = (int)read_bits(data, len, &pos, 5);
    if (info.aot == 31) {
        info.aot = 32 + (int)read_bits(data, len, &pos, 6);
    }
    unsigned index = read_bits(data, len, &pos, 4);
    info.sample_rate = index == 15 ? (int)read_bits(data, len, &pos, 24) : index < 13 ? rates[index] : 0;
    read_bits(data, len, &pos, 4); /* channel configuration */
    int short_frames = (int)read_bits(data, len, &pos, 1);
    int low_delay = info.aot == 23 || info.aot == 39;
    info.frame_size = low_delay ? (short_frames ? 480 : 512) : (short_frames ? 960 : 1024);
    return info;
}

void aac_decoder_destroy(aac_decoder_t *decoder) {
    if (!decoder) {
        return;
    }
    avcodec_free_context(&decoder->context);
    av_packet_free(&decoder->packet);
    av_frame_free(&decoder->frame);
    free(decoder);
}

aac_decoder_t *aac_decoder_init(void) {
    return aac_decoder_init_config(eld_config, (int)sizeof eld_config);
}

aac_decoder_t *aac_decoder_init_config(const unsigned char *config, int config_len) {
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
    aac_decoder_t *decoder = calloc(1, sizeof *decoder);
    if (!codec || !decoder || config_len <= 0) {
        printf("aacDecoder open faild!\n");
        free(decoder);
        return NULL;
    }
    decoder->context = avcodec_alloc_context3(codec);
    decoder->packet = av_packet_alloc();
    decoder->frame = av_frame_alloc();
    if (!decoder->context || !decoder->packet || !decoder->frame) {
        printf("aacDecoder open faild!\n");
        aac_decoder_destroy(decoder);
        return NULL;
    }
    printf("conf_len = %d\n", config_len);
    decoder->context->extradata = av_mallocz((size_t)config_len + AV_INPUT_BUFFER_PADDING_SIZE);
    if (!decoder->context->extradata) {
        fprintf(stderr, "Unable to set configRaw\n");
        aac_decoder_destroy(decoder);
        return NULL;
    }
    memcpy(decoder->context->extradata, config, (size_t)config_len);
    decoder->context->extradata_size = config_len;
    if (avcodec_open2(decoder->context, codec, NULL) < 0) {
        fprintf(stderr, "Unable to set configRaw\n");
        aac_decoder_destroy(decoder);
        return NULL;
    }
    const AVCodecContext *c = decoder->context;
    config_info info = read_config(config, config_len);
    if (c->ch_layout.nb_channels <= 0 || info.sample_rate <= 0) {
        printf("aacDecoder_GetStreamInfo failed!\n");
        aac_decoder_destroy(decoder);
        return NULL;
    }
    printf("> stream info: channel = %d\tsample_rate = %d\tframe_size = %d\taot = %d\tbitrate = %d\n",
           c->ch_layout.nb_channels, info.sample_rate, info.frame_size, info.aot, (int)c->bit_rate);
    return decoder;
}

void aac_decoder_interleave(const float *const *planes, int channels, int frames, short *dst) {
    for (int i = 0; i < frames; i++) {
        for (int ch = 0; ch < channels; ch++) {
            float v = planes[ch][i] * 32768.0f;
            if (!(v > -32768.0f)) {  /* also catches NaN */
                v = -32768.0f;
            } else if (v > 32767.0f) {
                v = 32767.0f;
            }
            *dst++ = (short)lrintf(v);
        }
    }
}

void aac_decoder_decode(aac_decoder_t *decoder, const unsigned char *input, int input_len, void *output,
                        int *output_len) {
    *output_len = 0;
    if (!decoder || !input || input_len <= 0) {
        fprintf(stderr, "Fill failed: %x\n", 0u);
        return;
    }
    /* av_new_packet zeroes the padding the decoder's bit reader may look into. */
    int err = av_new_packet(decoder->packet, input_len);
    if (err == 0) {
        memcpy(decoder->packet->data, input, (size_t)input_len);
        err = avcodec_send_packet(decoder->context, decoder->packet);
        av_packet_unref(decoder->packet);
    }
    if (err < 0) {
        fprintf(stderr, "Fill failed: %x\n", (unsigned)err);
        return;
    }
    err = avcodec_receive_frame(decoder->context, decoder->frame);
    if (err < 0) {
        fprintf(stderr, "aacDecoder_DecodeFrame : 0x%x -- inputsize: %d\n", (unsigned)err, input_len);
        return;
    }
    const AVFrame *f = decoder->frame;
    int channels = f->ch_layout.nb_channels;
    if (f->format != AV_SAMPLE_FMT_FLTP || channels <= 0 ||
        (long)f->nb_samples * channels > AAC_DECODER_OUTPUT_SAMPLES) {
        fprintf(stderr, "aacDecoder_DecodeFrame : 0x%x -- inputsize: %d\n", (unsigned)AVERROR_INVALIDDATA,
                input_len);
        av_frame_unref(decoder->frame);
        return;
    }
    aac_decoder_interleave((const float *const *)f->extended_data, channels, f->nb_samples, output);
    *output_len = f->nb_samples * channels * 2;
    av_frame_unref(decoder->frame);
    fprintf(stderr, "pcm output %d -- inputsize: %d\n", *output_len, input_len);
}
