/* The ALAC wrapper against arbitrary frames: the first 48 bytes are the parameter block. */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "receiver/alac_decoder.h"

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < ALAC_DECODER_INFO_SIZE + 1) {
        return 0;
    }
    int bits = data[24 + 5];
    int channels = data[24 + 9];
    uint32_t max_samples = (uint32_t)data[24] << 24 | (uint32_t)data[25] << 16 | (uint32_t)data[26] << 8 | data[27];
    size_t room = (size_t)max_samples * (size_t)channels * (size_t)bits / 8;
    if (room > (1u << 22)) {
        return 0;
    }
    /* Exactly the room the decoder may fill, so ASan sees a write past it. */
    unsigned char *out = malloc(room ? room : 1);
    alac_decoder_t *decoder = alac_decoder_new(bits, channels);
    alac_decoder_set_info(decoder, data);
    int len = 0;
    alac_decoder_decode_frame(decoder, data + ALAC_DECODER_INFO_SIZE, (int)(size - ALAC_DECODER_INFO_SIZE), out,
                              &len);
    if (len < 0 || (size_t)len > room) {
        __builtin_trap();
    }
    alac_decoder_destroy(decoder);
    free(out);
    return 0;
}
