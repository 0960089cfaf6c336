// The ALAC wrapper against arbitrary frames: the first 48 bytes are the parameter block.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "receiver/alac_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < ALAC_DECODER_INFO_SIZE + 1) {
        return 0;
    }
    const int bits = data[24 + 5];
    const int channels = data[24 + 9];
    const uint32_t max_samples = static_cast<uint32_t>(data[24]) << 24 | static_cast<uint32_t>(data[25]) << 16 |
                                 static_cast<uint32_t>(data[26]) << 8 | data[27];
    const size_t room = static_cast<size_t>(max_samples) * static_cast<size_t>(channels) * static_cast<size_t>(bits) / 8;
    if (room > (1u << 22)) {
        return 0;
    }
    alac_decoder_t* decoder = alac_decoder_new(bits, channels);
    alac_decoder_set_info(decoder, data);
    std::vector<unsigned char> out(room);
    int len = 0;
    alac_decoder_decode_frame(decoder, data + ALAC_DECODER_INFO_SIZE,
                              static_cast<int>(size - ALAC_DECODER_INFO_SIZE), out.data(), &len);
    if (len < 0 || static_cast<size_t>(len) > room) {
        __builtin_trap();
    }
    alac_decoder_destroy(decoder);
    return 0;
}
