#ifndef RECEIVER_ALAC_DECODER_H
#define RECEIVER_ALAC_DECODER_H
/* ALAC decoder of the audio packet buffer, configured from the 48-byte parameter block. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct alac_decoder_s alac_decoder_t;

#define ALAC_DECODER_INFO_SIZE 48

/* Never fails for sane sizes; a decoder whose parameters are refused gives frames of length 0. */
alac_decoder_t *alac_decoder_new(int sample_size, int channels);

/* info: 24 bytes not read, then the 24-byte ALAC set-up record (big-endian fields). */
void alac_decoder_set_info(alac_decoder_t *decoder, const unsigned char *info);

/* Decodes one frame of input_len bytes. The output takes at most maximum samples per frame x channels x
   sample size / 8 bytes; *output_len gets the bytes written, 0 on any error. */
void alac_decoder_decode_frame(alac_decoder_t *decoder, const unsigned char *input, int input_len, void *output,
                               int *output_len);

void alac_decoder_destroy(alac_decoder_t *decoder);

#ifdef __cplusplus
}
#endif

#endif
