#ifndef RECEIVER_AAC_DECODER_H
#define RECEIVER_AAC_DECODER_H
/* AAC-ELD decoder of the audio packet buffer: one raw access unit in, interleaved 16-bit PCM out. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct aac_decoder_s aac_decoder_t;

/* Room the decoder offers the output, in 16-bit samples (480 stereo frames take 960 of them). */
#define AAC_DECODER_OUTPUT_SAMPLES 1920

/* Opens a decoder for AAC-ELD, 44100 Hz, 2 channels, 480 samples per frame; null on failure. */
aac_decoder_t *aac_decoder_init(void);

/* Opens a decoder for raw access units of another AudioSpecificConfig; aac_decoder_init passes
   F8 E8 50 00. Tests use it to run other AAC profiles through the same conversion. */
aac_decoder_t *aac_decoder_init_config(const unsigned char *config, int config_len);

/* Decodes one access unit into output (room for AAC_DECODER_OUTPUT_SAMPLES samples); *output_len gets
   the bytes written, 0 on any error. */
void aac_decoder_decode(aac_decoder_t *decoder, const unsigned char *input, int input_len, void *output,
                        int *output_len);

void aac_decoder_destroy(aac_decoder_t *decoder);

/* Planar float to interleaved signed 16-bit with clipping; dst takes frames * channels samples. */
void aac_decoder_interleave(const float *const *planes, int channels, int frames, short *dst);

#ifdef __cplusplus
}
#endif

#endif
