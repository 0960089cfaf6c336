// The mixer graph on its own: its argument texts, one- and two-source graphs, and what comes out of it.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include <QProcess>
#include <QTemporaryDir>

#include "streaming/AudioMixer.h"
#include "support/LiveTestSupport.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
}

namespace streaming {
namespace {

using testing::TonePower;

struct ContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using ContextPtr = std::unique_ptr<AVCodecContext, ContextDeleter>;

ContextPtr MakeDecoder(int channels, bool with_layout, AVRational time_base = {1, 44100}) {
    ContextPtr decoder(avcodec_alloc_context3(nullptr));
    decoder->sample_rate = 44100;
    decoder->sample_fmt = AV_SAMPLE_FMT_S16;
    if (with_layout) {
        av_channel_layout_default(&decoder->ch_layout, channels);
    } else {
        decoder->ch_layout.order = AV_CHANNEL_ORDER_UNSPEC;
        decoder->ch_layout.nb_channels = channels;
    }
    decoder->time_base = time_base;
    return decoder;
}

// The AAC encoder's side of the sink: mono float planar at 44,100 Hz.
ContextPtr MakeEncoderFormat() {
    ContextPtr encoder(avcodec_alloc_context3(nullptr));
    encoder->sample_rate = 44100;
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&encoder->ch_layout, 1);
    return encoder;
}

void PushTone(AVFilterContext* source, double frequency_hz, int first_sample, int count) {
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = 44100;
    frame->nb_samples = count;
    av_channel_layout_default(&frame->ch_layout, 1);
    ASSERT_EQ(av_frame_get_buffer(frame, 0), 0);
    auto* samples = reinterpret_cast<std::int16_t*>(frame->data[0]);
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(first_sample + i) / 44100.0;
        samples[i] =
            frequency_hz == 0
                ? 0
                : static_cast<std::int16_t>(16000 * std::sin(2 * std::numbers::pi * frequency_hz * t));
    }
    EXPECT_GE(
        av_buffersrc_add_frame_flags(source, frame, AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_PUSH), 0);
    av_frame_free(&frame);
}

std::vector<float> PullAll(AVFilterContext* sink, std::vector<int>* frame_sizes) {
    std::vector<float> mixed;
    AVFrame* frame = av_frame_alloc();
    while (av_buffersink_get_frame_flags(sink, frame, AV_BUFFERSINK_FLAG_NO_REQUEST) >= 0) {
        frame_sizes->push_back(frame->nb_samples);
        EXPECT_EQ(frame->format, AV_SAMPLE_FMT_FLTP);
        EXPECT_EQ(frame->ch_layout.nb_channels, 1);
        const auto* samples = reinterpret_cast<const float*>(frame->data[0]);
        mixed.insert(mixed.end(), samples, samples + frame->nb_samples);
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    return mixed;
}

TEST(AudioMixerTest, VolumeTextsUseTwoDecimalsAndAPointEvenUnderADecimalCommaLocale) {
    // A German locale made on the spot (no locale is installed on a clean machine).
    QTemporaryDir locales;
    ASSERT_TRUE(locales.isValid());
    const int made =
        QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8", locales.filePath("de_DE.UTF-8")});
    ASSERT_EQ(made, 0) << "localedef (package locales) is needed";
    setenv("LOCPATH", locales.path().toLocal8Bit().constData(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    char probe[16] = {};
    std::snprintf(probe, sizeof(probe), "%.2f", 0.5);
    EXPECT_STREQ(probe, "0,50") << "the locale does use a decimal comma";

    const struct {
        float percent;
        const char* text;
    } cases[] = {{0, "volume=0.00"},
                 {50, "volume=0.50"},
                 {80, "volume=0.80"},
                 {100, "volume=1.00"},
                 {150, "volume=1.50"}};
    for (const auto& c : cases) {
        EXPECT_EQ(VolumeFilterArgument(c.percent), c.text);
    }
    ContextPtr decoder = MakeDecoder(2, true);
    EXPECT_EQ(BufferSourceArgument(*decoder),
              "time_base=1/44100:sample_rate=44100:sample_fmt=s16:channel_layout=0x3");
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
}

TEST(AudioMixerTest, SourceTextFillsInAMissingLayoutAndAnUnsetTimeBase) {
    ContextPtr without_layout = MakeDecoder(1, false, {0, 1});
    EXPECT_EQ(BufferSourceArgument(*without_layout),
              "time_base=1/44100:sample_rate=44100:sample_fmt=s16:channel_layout=0x4");
    EXPECT_EQ(without_layout->ch_layout.order, AV_CHANNEL_ORDER_UNSPEC)
        << "the worker's decoder is left alone";
}

TEST(AudioMixerTest, TwoTonesComeOutMixedInWholeAacFramesAtTheirVolumes) {
    ContextPtr mic = MakeDecoder(1, true);
    ContextPtr sys = MakeDecoder(1, false);
    ContextPtr encoder = MakeEncoderFormat();
    TAudioMixer mixer;
    InitAudioMixer(mixer, *mic, 100, sys.get(), 50, *encoder);
    EXPECT_EQ(mixer.MicVolume, 100);
    EXPECT_EQ(mixer.SysVolume, 50);
    ASSERT_NE(mixer.SysSource, nullptr);

    std::vector<int> frame_sizes;
    std::vector<float> mixed;
    for (int chunk = 0; chunk < 50; ++chunk) {
        PushTone(mixer.MicSource, 440, chunk * 882, 882);
        PushTone(mixer.SysSource, 1000, chunk * 882, 882);
        const std::vector<float> pulled = PullAll(mixer.Sink, &frame_sizes);
        mixed.insert(mixed.end(), pulled.begin(), pulled.end());
    }
    ASSERT_GE(frame_sizes.size(), 40u);
    for (int size : frame_sizes) {
        EXPECT_EQ(size, 1024);
    }
    const double mic_power = TonePower(mixed, 44100, 440);
    const double sys_power = TonePower(mixed, 44100, 1000);
    const double stray_power = TonePower(mixed, 44100, 700);
    EXPECT_GT(mic_power, 1000 * stray_power);
    EXPECT_GT(sys_power, 1000 * stray_power);
    // Half the volume is a quarter of the power.
    EXPECT_NEAR(sys_power / mic_power, 0.25, 0.05);
}

TEST(AudioMixerTest, OneSourceGraphPassesTheMicrophoneThroughAndLeavesTheSecondSourceEmpty) {
    ContextPtr mic = MakeDecoder(1, false);
    ContextPtr encoder = MakeEncoderFormat();
    TAudioMixer mixer;
    InitAudioMixer(mixer, *mic, 80, nullptr, 0, *encoder);
    EXPECT_EQ(mixer.SysSource, nullptr);
    EXPECT_EQ(mixer.SysVolumeFilter, nullptr);
    EXPECT_EQ(mixer.SysVolume, 0);
    std::vector<int> frame_sizes;
    std::vector<float> mixed;
    for (int chunk = 0; chunk < 20; ++chunk) {
        PushTone(mixer.MicSource, 440, chunk * 882, 882);
        const std::vector<float> pulled = PullAll(mixer.Sink, &frame_sizes);
        mixed.insert(mixed.end(), pulled.begin(), pulled.end());
    }
    ASSERT_FALSE(mixed.empty());
    float peak = 0;
    for (float sample : mixed) {
        peak = std::max(peak, std::abs(sample));
    }
    EXPECT_NEAR(peak, 0.8f * 16000.0f / 32768.0f, 0.02f);
}

TEST(AudioMixerTest, AnUnknownSampleFormatFailsWithTheSourceText) {
    ContextPtr mic = MakeDecoder(1, true);
    mic->sample_fmt = AV_SAMPLE_FMT_NONE;
    ContextPtr encoder = MakeEncoderFormat();
    TAudioMixer mixer;
    try {
        InitAudioMixer(mixer, *mic, 100, nullptr, 0, *encoder);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot create audio buffer source1\n");
    }
}

}  // namespace
}  // namespace streaming
