/* The AAC-ELD wrapper against arbitrary access units, several per input so decoder state carries over. */
#include <stddef.h>
#include <stdint.h>

#include "receiver/aac_decoder.h"

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static aac_decoder_t *decoder;
    if (!decoder) {
        decoder = aac_decoder_init();
    }
    short out[AAC_DECODER_OUTPUT_SAMPLES];
    size_t at = 0;
    while (at < size) {
        /* One length byte, then that many bytes of unit. */
        size_t n = data[at++];
        size_t take = n < size - at ? n : size - at;
        int len = 0;
        aac_decoder_decode(decoder, data + at, (int)take, out, &len);
        if (len < 0 || len > (int)sizeof out) {
            __builtin_trap();
        }
        at += take;
    }
    return 0;
}
