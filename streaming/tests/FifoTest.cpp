#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "streaming/PictureFifo.h"
#include "streaming/SampleFifo.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
}

namespace streaming {
namespace {

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

FramePtr MakePicture(int width, int height, int align) {
    FramePtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), align), 0);
    return frame;
}

void FillPattern(AVFrame& frame, std::uint8_t seed) {
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? frame.height : (frame.height + 1) / 2;
        const int columns = plane == 0 ? frame.width : (frame.width + 1) / 2;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                frame.data[plane][row * frame.linesize[plane] + column] =
                    static_cast<std::uint8_t>(seed + plane * 50 + row * 3 + column);
            }
        }
    }
}

bool SamePicture(const AVFrame& a, const AVFrame& b) {
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? a.height : (a.height + 1) / 2;
        const int columns = plane == 0 ? a.width : (a.width + 1) / 2;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                if (a.data[plane][row * a.linesize[plane] + column] !=
                    b.data[plane][row * b.linesize[plane] + column]) {
                    return false;
                }
            }
        }
    }
    return true;
}

TEST(PictureFifoTest, PicturesOfEvenAndOddSizesComeOutAsTheyWentInWhateverTheRowPadding) {
    const struct {
        int width;
        int height;
    } sizes[] = {{64, 48}, {63, 47}, {1, 1}, {1280, 720}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        TPictureFifo fifo;
        fifo.Create();
        FramePtr in = MakePicture(size.width, size.height, 64);
        FillPattern(*in, 7);
        ASSERT_TRUE(fifo.WritePicture(*in));
        EXPECT_EQ(fifo.Size(), TPictureFifo::PictureBytes(size.width, size.height));
        FramePtr out = MakePicture(size.width, size.height, 1);
        ASSERT_TRUE(fifo.ReadPicture(*out));
        EXPECT_TRUE(SamePicture(*in, *out));
        EXPECT_EQ(fifo.Size(), 0u);
        EXPECT_FALSE(fifo.ReadPicture(*out));
    }
}

TEST(PictureFifoTest, NewestReadDropsTheOlderPicturesAndLeavesNothingBehind) {
    TPictureFifo fifo;
    fifo.Create();
    FramePtr out = MakePicture(63, 47, 1);
    EXPECT_FALSE(fifo.ReadNewestPicture(*out)) << "empty";
    FramePtr pictures[] = {MakePicture(63, 47, 64), MakePicture(63, 47, 64), MakePicture(63, 47, 64)};
    for (int i = 0; i < 3; ++i) {
        FillPattern(*pictures[i], static_cast<std::uint8_t>(i + 1));
        ASSERT_TRUE(fifo.WritePicture(*pictures[i]));
    }
    ASSERT_TRUE(fifo.ReadNewestPicture(*out));
    EXPECT_TRUE(SamePicture(*pictures[2], *out));
    EXPECT_EQ(fifo.Size(), 0u);
    ASSERT_TRUE(fifo.WritePicture(*pictures[0]));
    ASSERT_TRUE(fifo.ReadNewestPicture(*out)) << "a single picture is the newest";
    EXPECT_TRUE(SamePicture(*pictures[0], *out));
}

TEST(PictureFifoTest, FullQueueDropsWholePicturesAndNeverGrows) {
    TPictureFifo fifo;
    EXPECT_FALSE(fifo.WritePicture(*MakePicture(16, 16, 1))) << "no queue before the loop creates it";
    EXPECT_EQ(fifo.Space(), 0u);

    fifo.Create();
    TLiveStateSignal written_signal;
    fifo.WriteSignal.Attach(&written_signal);
    FramePtr picture = MakePicture(1920, 1080, 32);
    FillPattern(*picture, 1);
    int written = 0;
    for (int i = 0; i < 12; ++i) {
        written += fifo.WritePicture(*picture) ? 1 : 0;
    }
    EXPECT_EQ(written, 10);
    EXPECT_EQ(fifo.Size(), TPictureFifo::kCapacityBytes);
    EXPECT_EQ(written_signal.Changes(), 10u)
        << "every picture written wakes the reader, a dropped one does not";

    TPictureFifo small_pictures;
    small_pictures.Create();
    FramePtr hd = MakePicture(1280, 720, 32);
    written = 0;
    for (int i = 0; i < 30; ++i) {
        written += small_pictures.WritePicture(*hd) ? 1 : 0;
    }
    EXPECT_EQ(written, 22);
}

TEST(SampleFifoTest, CapacityIsThreeTimesTheTimeBaseDenominatorAndAnUnsetTimeBaseMeansTheSampleRate) {
    const struct {
        AVRational time_base;
        int sample_rate;
        int expected_denominator;
    } cases[] = {{{1, 44100}, 44100, 44100}, {{0, 1}, 48000, 48000}, {{1, 1}, 44100, 44100}};
    for (const auto& c : cases) {
        AVCodecContext* decoder = avcodec_alloc_context3(nullptr);
        decoder->time_base = c.time_base;
        decoder->sample_rate = c.sample_rate;
        decoder->sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&decoder->ch_layout, 2);
        EXPECT_EQ(SampleTimeBaseDenominator(*decoder), c.expected_denominator);
        TSampleFifo fifo;
        fifo.CreateFor(*decoder);
        EXPECT_EQ(fifo.Space(), 3 * c.expected_denominator);
        avcodec_free_context(&decoder);
    }
}

TEST(SampleFifoTest, FramesThatDoNotFitAreDroppedWholeAndChunksReadBack) {
    TSampleFifo fifo;
    fifo.Create(AV_SAMPLE_FMT_S16, 1, 3000);
    TLiveStateSignal written_signal;
    fifo.WriteSignal.Attach(&written_signal);
    FramePtr frame(av_frame_alloc());
    frame->format = AV_SAMPLE_FMT_S16;
    frame->nb_samples = 1024;
    av_channel_layout_default(&frame->ch_layout, 1);
    ASSERT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    auto* samples = reinterpret_cast<std::int16_t*>(frame->data[0]);
    for (int i = 0; i < 1024; ++i) {
        samples[i] = static_cast<std::int16_t>(i);
    }
    EXPECT_TRUE(fifo.WriteFrame(*frame));
    EXPECT_TRUE(fifo.WriteFrame(*frame));
    EXPECT_FALSE(fifo.WriteFrame(*frame)) << "only 952 samples of room left";
    EXPECT_EQ(fifo.Size(), 2048);
    EXPECT_EQ(written_signal.Changes(), 2u) << "the dropped frame wakes nobody";

    FramePtr chunk(av_frame_alloc());
    chunk->format = AV_SAMPLE_FMT_S16;
    chunk->nb_samples = 882;
    av_channel_layout_default(&chunk->ch_layout, 1);
    ASSERT_EQ(av_frame_get_buffer(chunk.get(), 0), 0);
    EXPECT_EQ(fifo.Read(*chunk, 882), 882);
    EXPECT_EQ(reinterpret_cast<std::int16_t*>(chunk->data[0])[881], 881);
    EXPECT_EQ(fifo.Read(*chunk, 882), 882);
    EXPECT_EQ(reinterpret_cast<std::int16_t*>(chunk->data[0])[0], 882);
    EXPECT_EQ(fifo.Read(*chunk, 882), 2048 - 1764);
}

}  // namespace
}  // namespace streaming
