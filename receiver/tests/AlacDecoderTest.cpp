#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>

#include "AudioEncoders.h"
#include "receiver/alac_decoder.h"

using receiver_test::AlacStream;
using receiver_test::Bytes;

namespace {

struct DecoderDeleter {
    void operator()(alac_decoder_t* d) const { alac_decoder_destroy(d); }
};
using Decoder = std::unique_ptr<alac_decoder_t, DecoderDeleter>;

Decoder MakeDecoder(int bits, int channels, const unsigned char* info) {
    Decoder d(alac_decoder_new(bits, channels));
    alac_decoder_set_info(d.get(), info);
    return d;
}

// The parameter block as the packet buffer builds it from an fmtp's eleven numbers.
std::array<unsigned char, 48> BlockFromFmtp(const std::string& fmtp) {
    std::istringstream in(fmtp);
    long payload = 0;
    long v[11] = {};
    in >> payload;
    for (long& x : v) {
        in >> x;
    }
    std::array<unsigned char, 48> block{};
    auto be = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; i++) {
            block[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * (bytes - 1 - i)));
        }
    };
    be(24, static_cast<uint32_t>(v[0]), 4);
    for (int i = 1; i <= 6; i++) {
        block[static_cast<size_t>(27 + i)] = static_cast<unsigned char>(v[i]);
    }
    be(34, static_cast<uint32_t>(v[7]), 2);
    be(36, static_cast<uint32_t>(v[8]), 4);
    be(40, static_cast<uint32_t>(v[9]), 4);
    be(44, static_cast<uint32_t>(v[10]), 4);
    return block;
}

// Decodes every frame into a buffer of exactly the decoder's maximum output, so ASan sees any overrun.
Bytes DecodeAll(alac_decoder_t* d, const std::vector<Bytes>& frames, size_t max_bytes,
                std::vector<int>* lengths = nullptr) {
    Bytes all;
    for (const Bytes& f : frames) {
        Bytes out(max_bytes);
        int len = -1;
        alac_decoder_decode_frame(d, f.data(), static_cast<int>(f.size()), out.data(), &len);
        if (lengths) {
            lengths->push_back(len);
        }
        all.insert(all.end(), out.begin(), out.begin() + std::max(len, 0));
    }
    return all;
}

std::vector<int32_t> Signal(size_t frames, int channels, int bits, unsigned seed) {
    std::mt19937 rng(seed);
    const double amp = bits == 16 ? 20000.0 : 5000000.0;
    std::vector<int32_t> s;
    for (size_t i = 0; i < frames; i++) {
        for (int ch = 0; ch < channels; ch++) {
            // Unrelated channels: a tone on one, a different tone plus noise on the other.
            const double t = static_cast<double>(i) / 44100.0;
            double v = ch == 0 ? std::sin(2 * M_PI * 440 * t) : 0.5 * std::sin(2 * M_PI * 1234 * t);
            v += (static_cast<double>(rng() % 2001) - 1000.0) / 20000.0;
            s.push_back(static_cast<int32_t>(std::lround(v * amp * 0.6)));
        }
    }
    return s;
}

struct RoundTrip {
    const char* name;
    int channels;
    int bits;
    size_t frames;
    int compression_level;
};

void PrintTo(const RoundTrip& r, std::ostream* os) {
    *os << r.name;
}

class AlacRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(AlacRoundTrip, DecodesBitForBitToTheEncodersInput) {
    const RoundTrip& c = GetParam();
    const std::vector<int32_t> input = Signal(c.frames, c.channels, c.bits, 7);
    const AlacStream stream = receiver_test::EncodeAlac(input, c.channels, c.bits, 4096, c.compression_level);
    ASSERT_FALSE(stream.frames.empty());
    Decoder d = MakeDecoder(c.bits, c.channels, stream.info.data());
    const size_t max_bytes = static_cast<size_t>(stream.frame_size) * static_cast<size_t>(c.channels * c.bits / 8);
    std::vector<int> lengths;
    EXPECT_EQ(DecodeAll(d.get(), stream.frames, max_bytes, &lengths), receiver_test::PcmBytes(input, c.bits));
    // The short last frame says how many samples it carries.
    const size_t tail = c.frames % static_cast<size_t>(stream.frame_size);
    if (tail != 0) {
        EXPECT_EQ(static_cast<size_t>(lengths.back()), tail * static_cast<size_t>(c.channels * c.bits / 8));
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, AlacRoundTrip,
                         testing::Values(RoundTrip{"stereo16", 2, 16, 4096 * 3, 2},
                                         RoundTrip{"mono16", 1, 16, 4096 * 2, 2},
                                         RoundTrip{"stereo24", 2, 24, 4096 * 2, 2},
                                         RoundTrip{"shortLastFrame", 2, 16, 4096 * 2 + 1000, 2},
                                         RoundTrip{"verbatim", 2, 16, 4096 * 2, 0},
                                         RoundTrip{"verbatim24", 2, 24, 4096 + 17, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AlacDecoder, FmtpParametersGive352StereoSixteenBitFrames) {
    const auto block = BlockFromFmtp("96 352 0 16 40 10 14 2 255 0 0 44100");
    // A 352-sample frame: the encoder's short frame carries the count explicitly.
    const std::vector<int32_t> input = Signal(352, 2, 16, 3);
    const AlacStream stream = receiver_test::EncodeAlac(input, 2, 16, 4096, 2);
    Decoder d = MakeDecoder(16, 2, block.data());
    std::vector<int> lengths;
    EXPECT_EQ(DecodeAll(d.get(), stream.frames, 1408, &lengths), receiver_test::PcmBytes(input, 16));
    EXPECT_EQ(lengths, std::vector<int>{1408});
}

TEST(AlacDecoder, RefusedParametersGiveEmptyFrames) {
    const std::vector<int32_t> input = Signal(4096, 2, 16, 5);
    const AlacStream stream = receiver_test::EncodeAlac(input, 2, 16, 4096, 2);
    std::array<unsigned char, 48> zero{};
    Decoder d = MakeDecoder(0, 0, zero.data());
    ASSERT_NE(d, nullptr);
    Bytes out(16384, 0xAA);
    int len = -1;
    alac_decoder_decode_frame(d.get(), stream.frames[0].data(), static_cast<int>(stream.frames[0].size()),
                              out.data(), &len);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(out, Bytes(16384, 0xAA));
}

TEST(AlacDecoder, TwentyAndThirtyTwoBitSamplesAreNotWritten) {
    for (int bits : {20, 32}) {
        auto block = BlockFromFmtp("96 352 0 16 40 10 14 2 255 0 0 44100");
        block[29] = static_cast<unsigned char>(bits);
        Decoder d = MakeDecoder(bits, 2, block.data());
        const Bytes frame{0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
        Bytes out(4096, 0xAA);
        int len = -1;
        testing::internal::CaptureStderr();
        alac_decoder_decode_frame(d.get(), frame.data(), static_cast<int>(frame.size()), out.data(), &len);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "FIXME: unimplemented sample size " + std::to_string(bits) + "\n");
        EXPECT_EQ(len, 0);
        EXPECT_EQ(out, Bytes(4096, 0xAA));
    }
}

TEST(AlacDecoder, CountsAboveTheMaximumAndOtherElementsGiveNothing) {
    const std::vector<int32_t> input = Signal(1000, 2, 16, 9);
    const AlacStream stream = receiver_test::EncodeAlac(input, 2, 16, 4096, 2);
    ASSERT_EQ(stream.frames.size(), 1u);
    const Bytes& good = stream.frames[0];
    struct Case {
        const char* name;
        const char* fmtp;
        unsigned char first_bits;  // replaces the frame's first 3 bits; 0xFF keeps them
    };
    const Case cases[] = {
        {"explicit count 1000 over a maximum of 352", "96 352 0 16 40 10 14 2 255 0 0 44100", 0xFF},
        {"element type 7", "96 4096 0 16 40 10 14 2 255 0 0 44100", 7},
        {"element type 2", "96 4096 0 16 40 10 14 2 255 0 0 44100", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto block = BlockFromFmtp(c.fmtp);
        Decoder d = MakeDecoder(16, 2, block.data());
        Bytes frame = good;
        if (c.first_bits != 0xFF) {
            frame[0] = static_cast<unsigned char>((frame[0] & 0x1F) | (c.first_bits << 5));
        }
        Bytes out(static_cast<size_t>(4096 * 4));
        int len = -1;
        alac_decoder_decode_frame(d.get(), frame.data(), static_cast<int>(frame.size()), out.data(), &len);
        EXPECT_EQ(len, 0);
    }
}

TEST(AlacDecoder, TruncatedAndRandomFramesStayInsideTheirBuffers) {
    const std::vector<int32_t> input = Signal(352 * 4, 2, 16, 11);
    const auto block = BlockFromFmtp("96 352 0 16 40 10 14 2 255 0 0 44100");
    Decoder d = MakeDecoder(16, 2, block.data());
    std::vector<Bytes> probes;
    for (size_t start = 0; start < input.size(); start += 352 * 2) {
        std::vector<int32_t> part(input.begin() + static_cast<long>(start),
                                  input.begin() + static_cast<long>(start + 352 * 2));
        const Bytes frame = receiver_test::EncodeAlac(part, 2, 16, 4096, 2).frames.at(0);
        for (size_t n = 1; n < frame.size(); n += 3) {
            probes.emplace_back(frame.begin(), frame.begin() + static_cast<long>(n));
        }
    }
    std::mt19937 rng(1234);
    for (int i = 0; i < 3000; i++) {
        Bytes random(1 + rng() % 1500);
        for (auto& b : random) {
            b = static_cast<unsigned char>(rng());
        }
        probes.push_back(std::move(random));
    }
    for (const Bytes& p : probes) {
        // Exactly the block's maximum output, heap-allocated so ASan sees the edge.
        auto out = std::make_unique<unsigned char[]>(1408);
        int len = -1;
        alac_decoder_decode_frame(d.get(), p.data(), static_cast<int>(p.size()), out.get(), &len);
        ASSERT_GE(len, 0);
        ASSERT_LE(len, 1408);
    }
}

}  // namespace
