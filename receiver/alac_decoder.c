/* ALAC through FFmpeg's decoder, with the packet buffer's output layout and limits. */
#include "receiver/alac_decoder.h"

#include <libavcodec/avcodec.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The 'alac' atom FFmpeg takes as extra data: size, tag, version and flags, then the set-up record. */
#define ALAC_ATOM_SIZE 36
#define ALAC_RECORD_OFFSET 24
#define ALAC_RECORD_SIZE 24

struct alac_decoder_s {
    int sample_size;
    int channels;
    int bytes_per_frame;
    /* From the set-up record. */
    uint32_t max_samples_per_frame;
    int setup_sample_size;
    int setup_channels;
    AVCodecContext *context; /* null when FFmpeg refused the parameters */
    AVPacket *packet;
    AVFrame *frame;
};

static uint32_t read_be32(const unsigned char *p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

alac_decoder_t *alac_decoder_new(int sample_size, int channels) {
    alac_decoder_t *decoder = calloc(1, sizeof *decoder);
    if (!decoder) {
        return NULL;
    }
    decoder->sample_size = sample_size;
    decoder->channels = channels;
    decoder->bytes_per_frame = channels * sample_size / 8;
    return decoder;
}

static void close_codec(alac_decoder_t *decoder) {
    avcodec_free_context(&decoder->context);
    av_packet_free(&decoder->packet);
    av_frame_free(&decoder->frame);
}

void alac_decoder_set_info(alac_decoder_t *decoder, const unsigned char *info) {
    if (!decoder || !info) {
        return;
    }
    close_codec(decoder);
    const unsigned char *record = info + ALAC_RECORD_OFFSET;
    decoder->max_samples_per_frame = read_be32(record);
    decoder->setup_sample_size = record[5];
    decoder->setup_channels = record[9];

    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_ALAC);
    if (!codec) {
        return;
    }
    decoder->context = avcodec_alloc_context3(codec);
    decoder->packet = av_packet_alloc();
    decoder->frame = av_frame_alloc();
    if (!decoder->context || !decoder->packet || !decoder->frame) {
        close_codec(decoder);
        return;
    }
    unsigned char *atom = av_mallocz(ALAC_ATOM_SIZE + AV_INPUT_BUFFER_PADDING_SIZE);
    if (!atom) {
        close_codec(decoder);
        return;
    }
    atom[3] = ALAC_ATOM_SIZE;
    memcpy(atom + 4, "alac", 4);
    memcpy(atom + 12, record, ALAC_RECORD_SIZE);
    decoder->context->extradata = atom;
    decoder->context->extradata_size = ALAC_ATOM_SIZE;
    /* An all-zero block (the SDP of an H.264 push) is refused here and leaves a decoder of empty frames. */
    if (avcodec_open2(decoder->context, codec, NULL) < 0) {
        close_codec(decoder);
    }
}

static void write_samples(const alac_decoder_t *decoder, const AVFrame *frame, unsigned char *out) {
    int channels = decoder->channels;
    for (int i = 0; i < frame->nb_samples; i++) {
        for (int ch = 0; ch < channels; ch++) {
            if (decoder->sample_size == 16) {
                int16_t s = ((const int16_t *)frame->extended_data[ch])[i];
                *out++ = (unsigned char)(s & 0xFF);
                *out++ = (unsigned char)((s >> 8) & 0xFF);
            } else {
                /* FFmpeg keeps 24-bit samples in the high bits of 32. */
                int32_t s = ((const int32_t *)frame->extended_data[ch])[i] / 256;
                *out++ = (unsigned char)(s & 0xFF);
                *out++ = (unsigned char)((s >> 8) & 0xFF);
                *out++ = (unsigned char)((s >> 16) & 0xFF);
            }
        }
    }
}

void alac_decoder_decode_frame(alac_decoder_t *decoder, const unsigned char *input, int input_len, void *output,
                               int *output_len) {
    *output_len = 0;
    if (!decoder || !input || input_len <= 0) {
        return;
    }
    int element = input[0] >> 5;
    if (element != 0 && element != 1) {
        return;
    }
    if (decoder->sample_size == 20 || decoder->sample_size == 32) {
        fprintf(stderr, "FIXME: unimplemented sample size %i\n", decoder->sample_size);
        return;
    }
    if ((decoder->sample_size != 16 && decoder->sample_size != 24) || !decoder->context) {
        return;
    }
    /* av_new_packet zeroes the padding FFmpeg's bit reader may look into. */
    if (av_new_packet(decoder->packet, input_len) < 0) {
        return;
    }
    memcpy(decoder->packet->data, input, (size_t)input_len);
    int err = avcodec_send_packet(decoder->context, decoder->packet);
    av_packet_unref(decoder->packet);
    if (err < 0 || avcodec_receive_frame(decoder->context, decoder->frame) < 0) {
        return;
    }
    const AVFrame *frame = decoder->frame;
    enum AVSampleFormat expected = decoder->sample_size == 16 ? AV_SAMPLE_FMT_S16P : AV_SAMPLE_FMT_S32P;
    /* The caller's buffer holds the maximum samples per frame at this decoder's frame size. */
    if (frame->format == expected && frame->ch_layout.nb_channels == decoder->channels && frame->nb_samples > 0 &&
        (uint32_t)frame->nb_samples <= decoder->max_samples_per_frame &&
        decoder->setup_sample_size == decoder->sample_size) {
        write_samples(decoder, frame, output);
        *output_len = frame->nb_samples * decoder->bytes_per_frame;
    }
    av_frame_unref(decoder->frame);
}

void alac_decoder_destroy(alac_decoder_t *decoder) {
    if (!decoder) {
        return;
    }
    close_codec(decoder);
    free(decoder);
}
