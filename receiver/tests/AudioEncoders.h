#pragma once
// FFmpeg's own encoders make the decoders' fixtures inside the tests.

#include <array>
#include <cstdint>
#include <vector>

namespace receiver_test {

using Bytes = std::vector<unsigned char>;

struct AlacStream {
    std::array<unsigned char, 48> info{};  // the packet buffer's parameter block
    std::vector<Bytes> frames;
    int frame_size = 0;
};

// samples: interleaved, 16-bit values or 24-bit values (sign-extended). A last frame shorter than
// frame_size carries its explicit sample count.
AlacStream EncodeAlac(const std::vector<int32_t>& samples, int channels, int bits, int frame_size,
                      int compression_level);

struct AacStream {
    Bytes config;  // AudioSpecificConfig
    std::vector<Bytes> units;
};

// AAC-LC raw access units of a mono signal.
AacStream EncodeAacLc(const std::vector<float>& samples, int sample_rate);

// The 16-bit little-endian samples the decoders write for 16- and 24-bit streams.
Bytes PcmBytes(const std::vector<int32_t>& samples, int bits);

}  // namespace receiver_test
