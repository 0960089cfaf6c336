#include "receiver/raop_buffer.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/crypto/Crypto.h"
#include "receiver/aac_decoder.h"
#include "receiver/alac_decoder.h"

#define RAOP_PACKET_MAX 32768
#define RTP_HEADER 12

typedef struct {
    int available;
    int resend_requested;
    unsigned char flags;
    unsigned char type;
    unsigned short seqnum;
    unsigned int timestamp;
    unsigned int ssrc;
    int audio_buffer_size;
    int audio_buffer_len;
    unsigned char* audio_buffer;
} raop_buffer_entry_t;

typedef struct {
    uint32_t frame_length;
    uint8_t compatible_version;
    uint8_t bit_depth;
    uint8_t pb;
    uint8_t mb;
    uint8_t kb;
    uint8_t channels;
    uint16_t max_run;
    uint32_t max_frame_bytes;
    uint32_t avg_bit_rate;
    uint32_t sample_rate;
} alac_parameters_t;

struct raop_buffer_s {
    unsigned char aeskey[16];
    unsigned char aesiv[16];
    int has_key;
    alac_parameters_t alac;
    alac_decoder_t* alac_decoder;
    aac_decoder_t* aac_decoder;
    int encryption;
    int codec;
    int is_empty;
    unsigned short first_seqnum;
    unsigned short last_seqnum;
    raop_buffer_entry_t entries[RAOP_BUFFER_LENGTH];
    unsigned char* audio_buffers;
    int frame_size;
};

/* Sequence numbers compare as 16-bit differences, so 0 follows 65535. */
static int seqnum_cmp(unsigned short a, unsigned short b) {
    return (int16_t)(a - b);
}

/* The eleven ALAC numbers after the payload type; any missing or outside the decoder's ranges leaves all 0. */
static void parse_alac_fmtp(const char* fmtp, alac_parameters_t* out) {
    memset(out, 0, sizeof *out);
    if (fmtp == NULL) {
        return;
    }
    long values[11];
    const char* cursor = fmtp;
    char* end = NULL;
    strtol(cursor, &end, 10);
    if (end == cursor) {
        return;
    }
    cursor = end;
    for (int i = 0; i < 11; i++) {
        values[i] = strtol(cursor, &end, 10);
        if (end == cursor) {
            return;
        }
        cursor = end;
    }
    const long frame_length = values[0];
    const long bit_depth = values[2];
    const long channels = values[6];
    if (frame_length < 1 || frame_length > 16384 || (channels != 1 && channels != 2) ||
        (bit_depth != 16 && bit_depth != 20 && bit_depth != 24 && bit_depth != 32)) {
        return;
    }
    for (int i = 1; i < 11; i++) {
        if (values[i] < 0 || values[i] > (i >= 8 ? 0xffffffffL : i == 7 ? 0xffffL : 0xffL)) {
            return;
        }
    }
    out->frame_length = (uint32_t)frame_length;
    out->compatible_version = (uint8_t)values[1];
    out->bit_depth = (uint8_t)bit_depth;
    out->pb = (uint8_t)values[3];
    out->mb = (uint8_t)values[4];
    out->kb = (uint8_t)values[5];
    out->channels = (uint8_t)channels;
    out->max_run = (uint16_t)values[7];
    out->max_frame_bytes = (uint32_t)values[8];
    out->avg_bit_rate = (uint32_t)values[9];
    out->sample_rate = (uint32_t)values[10];
}

static void put_be32(unsigned char* at, uint32_t value) {
    at[0] = (unsigned char)(value >> 24);
    at[1] = (unsigned char)(value >> 16);
    at[2] = (unsigned char)(value >> 8);
    at[3] = (unsigned char)value;
}

static alac_decoder_t* make_alac_decoder(const alac_parameters_t* alac) {
    alac_decoder_t* decoder = alac_decoder_new(alac->bit_depth, alac->channels);
    if (decoder == NULL) {
        return NULL;
    }
    unsigned char info[ALAC_DECODER_INFO_SIZE] = {0};
    put_be32(info + 24, alac->frame_length);
    info[28] = alac->compatible_version;
    info[29] = alac->bit_depth;
    info[30] = alac->pb;
    info[31] = alac->mb;
    info[32] = alac->kb;
    info[33] = alac->channels;
    info[34] = (unsigned char)(alac->max_run >> 8);
    info[35] = (unsigned char)alac->max_run;
    put_be32(info + 36, alac->max_frame_bytes);
    put_be32(info + 40, alac->avg_bit_rate);
    put_be32(info + 44, alac->sample_rate);
    alac_decoder_set_info(decoder, info);
    return decoder;
}

raop_buffer_t* raop_buffer_init(const char* rtpmap, const char* fmtp, const unsigned char* aeskey,
                                const unsigned char* aesiv, int encryption, int codec) {
    (void)rtpmap;
    if (encryption != 1 && encryption != 3) {
        fprintf(stderr, "Unknown encryption method! et=%d\n", encryption);
        return NULL;
    }
    if (codec != RAOP_CODEC_ALAC && codec != RAOP_CODEC_AAC_ELD) {
        return NULL;
    }
    raop_buffer_t* buffer = calloc(1, sizeof(raop_buffer_t));
    if (buffer == NULL) {
        return NULL;
    }
    buffer->codec = codec;
    buffer->encryption = encryption;
    if (codec == RAOP_CODEC_ALAC) {
        parse_alac_fmtp(fmtp, &buffer->alac);
    } else {
        buffer->alac = (alac_parameters_t){4096, 0, 16, 40, 10, 14, 2, 255, 0, 0, 44100};
    }
    /* Sizes from checked numbers: at most 16384 x 2 x 4 bytes per frame. */
    buffer->frame_size = (int)(buffer->alac.frame_length * buffer->alac.channels * buffer->alac.bit_depth / 8);
    /* Zeroed, so a frame the decoder leaves unwritten plays as silence. */
    buffer->audio_buffers = calloc(RAOP_BUFFER_LENGTH, (size_t)buffer->frame_size + 1);
    if (buffer->audio_buffers == NULL) {
        free(buffer);
        return NULL;
    }
    for (int i = 0; i < RAOP_BUFFER_LENGTH; i++) {
        buffer->entries[i].audio_buffer_size = buffer->frame_size;
        buffer->entries[i].audio_buffer = buffer->audio_buffers + (size_t)i * (size_t)buffer->frame_size;
    }
    if (codec == RAOP_CODEC_AAC_ELD) {
        buffer->aac_decoder = aac_decoder_init();
    } else {
        buffer->alac_decoder = make_alac_decoder(&buffer->alac);
    }
    if (buffer->aac_decoder == NULL && buffer->alac_decoder == NULL) {
        raop_buffer_destroy(buffer);
        return NULL;
    }
    if (aeskey != NULL && aesiv != NULL) {
        memcpy(buffer->aeskey, aeskey, 16);
        memcpy(buffer->aesiv, aesiv, 16);
        buffer->has_key = 1;
    }
    buffer->is_empty = 1;
    return buffer;
}

void raop_buffer_destroy(raop_buffer_t* buffer) {
    if (buffer == NULL) {
        return;
    }
    if (buffer->alac_decoder != NULL) {
        alac_decoder_destroy(buffer->alac_decoder);
    }
    if (buffer->aac_decoder != NULL) {
        aac_decoder_destroy(buffer->aac_decoder);
    }
    free(buffer->audio_buffers);
    memset(buffer->aeskey, 0, sizeof buffer->aeskey);
    free(buffer);
}

static void clear_entries(raop_buffer_t* buffer) {
    for (int i = 0; i < RAOP_BUFFER_LENGTH; i++) {
        buffer->entries[i].available = 0;
        buffer->entries[i].resend_requested = 0;
    }
}

static void decode(raop_buffer_t* buffer, raop_buffer_entry_t* entry, const unsigned char* payload, int length) {
    unsigned char plain[RAOP_PACKET_MAX];
    memcpy(plain, payload, (size_t)length);
    const int encrypted = length & ~15;
    if (buffer->has_key && encrypted > 0) {
        /* The IV starts afresh for every packet. */
        aes_cbc_context context;
        AES_set_key(&context, buffer->aeskey, buffer->aesiv, AES_MODE_128);
        AES_convert_key(&context);
        AES_cbc_decrypt(&context, payload, plain, encrypted);
        memset(&context, 0, sizeof context);
    }
    int output_length = 0;
    if (buffer->frame_size > 0) {
        if (buffer->codec == RAOP_CODEC_AAC_ELD) {
            aac_decoder_decode(buffer->aac_decoder, plain, length, entry->audio_buffer, &output_length);
        } else {
            alac_decoder_decode_frame(buffer->alac_decoder, plain, length, entry->audio_buffer, &output_length);
        }
    }
    entry->audio_buffer_len = output_length >= 0 && output_length <= entry->audio_buffer_size ? output_length : 0;
}

int raop_buffer_queue(raop_buffer_t* buffer, const unsigned char* data, int datalen, int use_seqnum) {
    if (buffer == NULL || data == NULL || datalen < RTP_HEADER || datalen > RAOP_PACKET_MAX) {
        return -1;
    }
    if (buffer->alac_decoder == NULL && buffer->aac_decoder == NULL) {
        return -3;
    }
    const unsigned short seqnum = use_seqnum ? (unsigned short)(data[2] << 8 | data[3]) : buffer->first_seqnum;
    if (!buffer->is_empty && seqnum_cmp(seqnum, buffer->first_seqnum) < 0) {
        return 0;
    }
    if (!buffer->is_empty && seqnum_cmp(seqnum, buffer->first_seqnum) >= RAOP_BUFFER_LENGTH) {
        clear_entries(buffer);
        buffer->first_seqnum = seqnum;
        buffer->last_seqnum = (unsigned short)(seqnum - 1);
    }
    raop_buffer_entry_t* entry = &buffer->entries[seqnum % RAOP_BUFFER_LENGTH];
    if (entry->available && entry->seqnum == seqnum) {
        return 0;
    }
    entry->flags = data[0];
    entry->type = data[1];
    entry->seqnum = seqnum;
    entry->timestamp = (unsigned int)data[4] << 24 | (unsigned int)data[5] << 16 | (unsigned int)data[6] << 8 | data[7];
    entry->ssrc = (unsigned int)data[8] << 24 | (unsigned int)data[9] << 16 | (unsigned int)data[10] << 8 | data[11];
    entry->available = 1;
    entry->resend_requested = 0;
    decode(buffer, entry, data + RTP_HEADER, datalen - RTP_HEADER);

    if (buffer->is_empty) {
        buffer->first_seqnum = seqnum;
        buffer->last_seqnum = seqnum;
        buffer->is_empty = 0;
    } else if (seqnum_cmp(seqnum, buffer->last_seqnum) > 0) {
        buffer->last_seqnum = seqnum;
    }
    return 1;
}

const void* raop_buffer_dequeue(raop_buffer_t* buffer, int* length, int no_resend) {
    if (buffer == NULL || buffer->is_empty) {
        return NULL;
    }
    const int outstanding = seqnum_cmp(buffer->last_seqnum, buffer->first_seqnum) + 1;
    if (outstanding <= 0) {
        return NULL;
    }
    raop_buffer_entry_t* entry = &buffer->entries[buffer->first_seqnum % RAOP_BUFFER_LENGTH];
    if (!no_resend && outstanding < RAOP_BUFFER_LENGTH && !entry->available) {
        return NULL;
    }
    buffer->first_seqnum++;
    if (entry->available) {
        entry->available = 0;
        *length = entry->audio_buffer_len;
        return entry->audio_buffer;
    }
    /* A packet that never came plays as one frame of silence. */
    memset(entry->audio_buffer, 0, (size_t)entry->audio_buffer_size);
    *length = entry->audio_buffer_size;
    return entry->audio_buffer;
}

void raop_buffer_handle_resends(raop_buffer_t* buffer, raop_resend_cb_t resend_cb, void* opaque) {
    if (buffer == NULL || resend_cb == NULL || buffer->is_empty ||
        seqnum_cmp(buffer->first_seqnum, buffer->last_seqnum) >= 0) {
        return;
    }
    unsigned short seqnum = buffer->first_seqnum;
    unsigned short count = 0;
    for (; seqnum_cmp(seqnum, buffer->last_seqnum) < 0; seqnum++) {
        raop_buffer_entry_t* entry = &buffer->entries[seqnum % RAOP_BUFFER_LENGTH];
        if (entry->available || entry->resend_requested) {
            break;
        }
        entry->resend_requested = 1;
        count++;
    }
    if (count > 0) {
        resend_cb(opaque, buffer->first_seqnum, count);
    }
}

void raop_buffer_flush(raop_buffer_t* buffer, int next_seq) {
    if (buffer == NULL) {
        return;
    }
    clear_entries(buffer);
    if (next_seq < 0 || next_seq > 0xffff) {
        buffer->is_empty = 1;
        return;
    }
    buffer->first_seqnum = (unsigned short)next_seq;
    buffer->last_seqnum = (unsigned short)(next_seq - 1);
    buffer->is_empty = 0;
}

int raop_buffer_get_bit_depth(const raop_buffer_t* buffer) {
    return buffer->alac.bit_depth;
}

int raop_buffer_get_channels(const raop_buffer_t* buffer) {
    return buffer->alac.channels;
}

int raop_buffer_get_sample_rate(const raop_buffer_t* buffer) {
    return (int)buffer->alac.sample_rate;
}

int raop_buffer_get_frame_size(const raop_buffer_t* buffer) {
    return buffer->frame_size;
}
