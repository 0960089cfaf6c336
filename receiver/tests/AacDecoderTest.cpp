#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AudioEncoders.h"
#include "receiver/aac_decoder.h"

namespace {

struct DecoderDeleter {
    void operator()(aac_decoder_t* d) const { aac_decoder_destroy(d); }
};
using Decoder = std::unique_ptr<aac_decoder_t, DecoderDeleter>;

TEST(AacDecoder, OpensTheEldConfiguration) {
    testing::internal::CaptureStdout();
    Decoder d(aac_decoder_init());
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(out.rfind("conf_len = 4\n> stream info: channel = 2\tsample_rate = 44100\t", 0), 0u) << out;
}

TEST(AacDecoder, ARefusedUnitGivesLengthZero) {
    Decoder d(aac_decoder_init());
    ASSERT_NE(d, nullptr);
    const std::vector<unsigned char> corrupt(64, 0xFF);
    std::vector<short> out(AAC_DECODER_OUTPUT_SAMPLES);
    int len = -1;
    aac_decoder_decode(d.get(), corrupt.data(), static_cast<int>(corrupt.size()), out.data(), &len);
    EXPECT_EQ(len, 0);
    aac_decoder_decode(d.get(), corrupt.data(), 0, out.data(), &len);
    EXPECT_EQ(len, 0);
}

TEST(AacDecoder, InterleavesPlanarFloatWithClipping) {
    const float left[] = {0.0f, 0.5f, 1.0f, -1.0f, 2.0f, NAN};
    const float right[] = {-0.5f, 0.25f, -2.0f, 0.999999f, -1.5f, 0.0f};
    const float* planes[] = {left, right};
    short out[12] = {};
    aac_decoder_interleave(planes, 2, 6, out);
    const short expected[12] = {0, -16384, 16384, 8192, 32767, -32768, -32768, 32767, 32767, -32768, -32768, 0};
    EXPECT_TRUE(std::equal(out, out + 12, expected));
}

// Counts rising zero crossings of a tone over a stretch away from the encoder's start-up.
double Frequency(const std::vector<short>& s, int rate) {
    const size_t from = s.size() / 4, to = s.size() - s.size() / 8;
    size_t first = 0, last = 0, count = 0;
    for (size_t i = from + 1; i < to; i++) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (count == 0) {
                first = i;
            }
            last = i;
            count++;
        }
    }
    return count < 2 ? 0.0 : static_cast<double>(count - 1) * rate / static_cast<double>(last - first);
}

TEST(AacDecoder, ToneThroughTheSameConversionComesBackAtItsFrequency) {
    std::vector<float> tone(44100);
    for (size_t i = 0; i < tone.size(); i++) {
        tone[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 1000.0 * static_cast<double>(i) / 44100.0));
    }
    const receiver_test::AacStream stream = receiver_test::EncodeAacLc(tone, 44100);
    Decoder d(aac_decoder_init_config(stream.config.data(), static_cast<int>(stream.config.size())));
    ASSERT_NE(d, nullptr);
    std::vector<short> pcm;
    for (const auto& unit : stream.units) {
        std::vector<short> out(AAC_DECODER_OUTPUT_SAMPLES);
        int len = -1;
        testing::internal::CaptureStderr();
        aac_decoder_decode(d.get(), unit.data(), static_cast<int>(unit.size()), out.data(), &len);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(len, 2048);
        pcm.insert(pcm.end(), out.begin(), out.begin() + len / 2);
    }
    EXPECT_NEAR(Frequency(pcm, 44100), 1000.0, 2.0);
    EXPECT_GT(*std::max_element(pcm.begin(), pcm.end()), 12000);
}

}  // namespace
