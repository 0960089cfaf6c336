/* raop_buffer_queue and dequeue over arbitrary packets: each input is a run of length-prefixed packets. */
#include <stddef.h>
#include <stdint.h>

#include "receiver/raop_buffer.h"

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const unsigned char key[16] = {1, 2, 3};
    static const unsigned char iv[16] = {4, 5, 6};
    if (size < 1) {
        return 0;
    }
    raop_buffer_t* buffer = raop_buffer_init(NULL, "96 352 0 16 40 10 14 2 255 0 0 44100", (data[0] & 1) ? key : NULL,
                                             iv, 1, RAOP_CODEC_ALAC);
    size_t at = 1;
    while (buffer != NULL && at + 2 <= size) {
        const size_t length = (size_t)data[at] << 8 | data[at + 1];
        at += 2;
        if (length > size - at) {
            break;
        }
        raop_buffer_queue(buffer, data + at, (int)length, data[0] & 2);
        at += length;
        int frame_length = 0;
        while (raop_buffer_dequeue(buffer, &frame_length, data[0] & 4) != NULL) {
        }
        if (data[0] & 8) {
            raop_buffer_flush(buffer, (int)length - 1);
        }
    }
    raop_buffer_destroy(buffer);
    return 0;
}
