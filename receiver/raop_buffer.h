#ifndef RECEIVER_RAOP_BUFFER_H
#define RECEIVER_RAOP_BUFFER_H
/* The audio stream's packet buffer: 32 entries in sequence order, AES-CBC decryption and decoding. */

#ifdef __cplusplus
extern "C" {
#endif

#define RAOP_BUFFER_LENGTH 32
#define RAOP_ENCRYPTION_AES_CBC 1
#define RAOP_CODEC_ALAC 1
#define RAOP_CODEC_AAC_ELD 3

typedef struct raop_buffer_s raop_buffer_t;

typedef void (*raop_resend_cb_t)(void* opaque, unsigned short seqnum, unsigned short count);

/* A null key means the payloads are not encrypted. Null when the decoder or memory fails. */
raop_buffer_t* raop_buffer_init(const char* rtpmap, const char* fmtp, const unsigned char* aeskey,
                                const unsigned char* aesiv, int encryption, int codec);
void raop_buffer_destroy(raop_buffer_t* buffer);

/* 1 queued, 0 dropped, -1 bad length, -3 no decoder. */
int raop_buffer_queue(raop_buffer_t* buffer, const unsigned char* data, int datalen, int use_seqnum);
/* The next frame in order, or null to wait (for a resend, while resending is allowed). */
const void* raop_buffer_dequeue(raop_buffer_t* buffer, int* length, int no_resend);
void raop_buffer_handle_resends(raop_buffer_t* buffer, raop_resend_cb_t resend_cb, void* opaque);
/* A sequence 0..65535 becomes the next expected packet; anything else empties the buffer. */
void raop_buffer_flush(raop_buffer_t* buffer, int next_seq);

/* The stream's format as audio_init reports it. */
int raop_buffer_get_bit_depth(const raop_buffer_t* buffer);
int raop_buffer_get_channels(const raop_buffer_t* buffer);
int raop_buffer_get_sample_rate(const raop_buffer_t* buffer);
/* Bytes of one decoded frame (0 when the format parameters were missing or refused). */
int raop_buffer_get_frame_size(const raop_buffer_t* buffer);

#ifdef __cplusplus
}
#endif

#endif
