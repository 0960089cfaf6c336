#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>

#include "H264Clip.h"
#include "RtpPacketizer.h"
#include "receiver/VideoChannel.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

using receiver::VideoChannel;
using namespace receiver_test;

namespace {

std::vector<Bytes> QueuedUnits(VideoChannel& ch) {
    std::vector<Bytes> units;
    lq_node* first = lq_peek_first(&ch.Units);
    for (lq_node* n = first; n && n != reinterpret_cast<lq_node*>(&ch.Units); n = n->next) {
        const receiver::NalUnit* u = receiver::NalUnitOf(n);
        units.emplace_back(u->Data, u->Data + u->Length);
    }
    return units;
}

void Put(VideoChannel& ch, const Bytes& data, int kind) {
    ch.Put(data.data(), static_cast<int>(data.size()), kind);
}

void Open(VideoChannel& ch, const Bytes& config) {
    ch.Open(config.data(), static_cast<int>(config.size()));
}

// Decodes until the queue is empty and returns every picture accepted.
std::vector<Picture> Drain(VideoChannel& ch) {
    std::vector<Picture> pictures;
    while (lq_count(&ch.Units) > 0) {
        if (ch.DecodeNext().NewPicture) {
            pictures.push_back(Describe(ch.pFrame.get()));
        }
    }
    return pictures;
}

TEST(VideoChannel, StartsEmpty) {
    int connection = 0;
    VideoChannel ch(&connection);
    EXPECT_EQ(ch.Connection, &connection);
    EXPECT_EQ(lq_capacity(&ch.Units), 10);
    EXPECT_EQ(ch.pCodecCtx, nullptr);
    EXPECT_EQ(ch.Width, 0);
    EXPECT_EQ(ch.GotPicture, 0);
    EXPECT_TRUE(ch.Name.empty());
    EXPECT_FALSE(ch.DecodeNext().NewPicture);
}

TEST(VideoChannel, InputFormsBecomeStartCodeUnits) {
    const Bytes sps(10, 0x67), pps(4, 0x68);
    Bytes record{1, 0x64, 0, 0x1F, 0xFF, 0xE1, 0, 10};
    record.insert(record.end(), sps.begin(), sps.end());
    record.insert(record.end(), {1, 0, 4});
    record.insert(record.end(), pps.begin(), pps.end());
    struct Case {
        const char* name;
        Bytes input;
        int kind;
        std::vector<Bytes> units;
    };
    const Case cases[] = {
        {"mirror frame of 5 and 3 bytes",
         {0, 0, 0, 5, 0x65, 1, 2, 3, 4, 0, 0, 0, 3, 0x41, 5, 6},
         VideoChannel::MirrorFrame,
         {{0, 0, 0, 1, 0x65, 1, 2, 3, 4, 0, 0, 0, 1, 0x41, 5, 6}}},
        {"configuration record with sets of 10 and 4 bytes",
         record,
         VideoChannel::AvcConfig,
         {{0, 0, 0, 1, 0x67, 0x67, 0x67, 0x67, 0x67, 0x67, 0x67, 0x67, 0x67, 0x67, 0, 0, 0, 1, 0x68, 0x68, 0x68,
           0x68}}},
        {"annex b as it is", {0, 0, 1, 0x65, 9}, VideoChannel::AnnexB, {{0, 0, 1, 0x65, 9}}},
        // A huge length ends the walk: only the first prefix is rewritten, and it never wraps.
        {"mirror frame with a huge length",
         {0, 0, 0, 2, 0x65, 1, 0xFF, 0xFF, 0xFF, 0xFC, 7},
         VideoChannel::MirrorFrame,
         {{0, 0, 0, 1, 0x65, 1, 0, 0, 0, 1, 7}}},
        {"mirror frame with a short tail", {0, 0, 0, 1, 0x65, 0, 0}, VideoChannel::MirrorFrame,
         {{0, 0, 0, 1, 0x65, 0, 0}}},
        {"record cut inside the first set", Bytes(record.begin(), record.begin() + 12), VideoChannel::AvcConfig, {}},
        {"record cut inside the second set", Bytes(record.begin(), record.end() - 1), VideoChannel::AvcConfig, {}},
        {"record of 7 bytes", Bytes(record.begin(), record.begin() + 7), VideoChannel::AvcConfig, {}},
        {"unknown kind", {0, 0, 0, 1, 0x65}, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoChannel ch(nullptr);
        Put(ch, c.input, c.kind);
        EXPECT_EQ(QueuedUnits(ch), c.units);
    }
}

TEST(VideoChannel, ElevenPutsMakeElevenUnits) {
    VideoChannel ch(nullptr);
    for (int i = 0; i < 11; i++) {
        Put(ch, {0, 0, 0, 1, 0x41, static_cast<unsigned char>(i)}, VideoChannel::AnnexB);
    }
    EXPECT_EQ(lq_count(&ch.Units), 11);
}

TEST(VideoChannel, OpenKeepsTheDecoderForTheSameBytesAndReopensForOthers) {
    ClipOptions o;
    o.global_header = true;
    o.frames = 1;
    const Clip clip = EncodeClip(o);
    VideoChannel ch(nullptr);
    Open(ch, clip.extradata);
    ASSERT_NE(ch.pCodecCtx, nullptr);
    int marker = 0;
    ch.pCodecCtx->opaque = &marker;
    Open(ch, clip.extradata);
    EXPECT_EQ(ch.pCodecCtx->opaque, &marker);
    Bytes changed = clip.extradata;
    changed.back() ^= 0x01;
    try {
        Open(ch, changed);
    } catch (const std::runtime_error&) {
        // Refused bytes fall back to the previous configuration: a fresh decoder either way.
    }
    ASSERT_NE(ch.pCodecCtx, nullptr);
    EXPECT_EQ(ch.pCodecCtx->opaque, nullptr);
}

TEST(VideoChannel, ARefusedConfigurationFallsBackToThePreviousOne) {
    ClipOptions o;
    o.global_header = true;
    o.frames = 12;
    const Clip clip = EncodeClip(o);
    const Bytes broken{0, 0, 0, 1, 0x67, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0x68, 0xFF};

    VideoChannel fresh(nullptr);
    try {
        Open(fresh, broken);
        ADD_FAILURE() << "broken parameter sets opened";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to initialize decoder\n");
    }
    EXPECT_EQ(fresh.pCodecCtx, nullptr);
    Put(fresh, clip.units[0], VideoChannel::AnnexB);
    EXPECT_EQ(lq_count(&fresh.Units), 1);  // stays queued until a decoder opens

    VideoChannel ch(nullptr);
    Open(ch, clip.extradata);
    EXPECT_NO_THROW(Open(ch, broken));
    for (const Bytes& unit : clip.units) {
        Put(ch, unit, VideoChannel::AnnexB);
    }
    EXPECT_EQ(Drain(ch), ReferenceDecode(clip));
}

TEST(VideoChannel, OnlyPicturesOf101To1920EachWayAreAccepted) {
    struct Case {
        int width, height;
        const char* pix_fmt;
        bool accepted;
    };
    for (const Case c : {Case{1920, 1080, "yuv420p", true}, Case{1921, 1080, "yuv444p", false},
                         Case{1280, 100, "yuv420p", false}, Case{102, 1920, "yuv420p", true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ClipOptions o;
        o.width = c.width;
        o.height = c.height;
        o.frames = 1;
        o.slices = 1;
        o.pix_fmt = c.pix_fmt;
        const Clip clip = EncodeClip(o);
        VideoChannel ch(nullptr);
        Open(ch, {});
        Put(ch, clip.units.at(0), VideoChannel::AnnexB);
        const VideoChannel::Decoded d = ch.DecodeNext();
        EXPECT_EQ(ch.GotPicture, 1);
        EXPECT_EQ(d.NewPicture, c.accepted);
        EXPECT_EQ(d.SizeChanged, c.accepted);
        EXPECT_EQ(ch.Width, c.accepted ? c.width : 0);
        EXPECT_EQ(ch.Height, c.accepted ? c.height : 0);
    }
}

struct Feeding {
    const char* name;
    bool global_header;
    std::function<void(VideoChannel&, const Clip&)> feed;
};

void PrintTo(const Feeding& f, std::ostream* os) {
    *os << f.name;
}

class VideoChannelClip : public testing::TestWithParam<Feeding> {};

// 640x360, four slices per picture, no B-frames: every way in gives FFmpeg's own pictures of the whole file.
TEST_P(VideoChannelClip, DecodesThePicturesFFmpegDecodes) {
    ClipOptions o;
    o.global_header = GetParam().global_header;
    const Clip clip = EncodeClip(o);
    const std::vector<Picture> reference = ReferenceDecode(clip);
    ASSERT_EQ(reference.size(), 30u);
    VideoChannel ch(nullptr);
    GetParam().feed(ch, clip);
    EXPECT_EQ(Drain(ch), reference);
    EXPECT_EQ(ch.Width, 640);
    EXPECT_EQ(ch.Height, 360);
}

Bytes RecordOf(const Clip& clip) {
    const std::vector<Bytes> sets = SplitNals(clip.extradata);
    return AvcConfigRecord(sets.at(0), sets.at(1));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, VideoChannelClip,
    testing::Values(
        Feeding{"mirrorFrames", false,
                [](VideoChannel& ch, const Clip& clip) {
                    Open(ch, {});
                    for (const Bytes& u : clip.units) {
                        Put(ch, LengthPrefixed(u), VideoChannel::MirrorFrame);
                    }
                }},
        Feeding{"recordThenAnnexB", true,
                [](VideoChannel& ch, const Clip& clip) {
                    Open(ch, {});
                    Put(ch, RecordOf(clip), VideoChannel::AvcConfig);
                    for (const Bytes& u : clip.units) {
                        Put(ch, u, VideoChannel::AnnexB);
                    }
                }},
        // A configuration record as the decoder's configuration, as the mirror-frame stream sends it.
        Feeding{"openedWithARecord", true,
                [](VideoChannel& ch, const Clip& clip) {
                    Open(ch, RecordOf(clip));
                    for (const Bytes& u : clip.units) {
                        Put(ch, LengthPrefixed(u), VideoChannel::MirrorFrame);
                    }
                }},
        Feeding{"rtp", false,
                [](VideoChannel& ch, const Clip& clip) {
                    Open(ch, {});
                    for (const Bytes& p : Packetize(clip.units)) {
                        Put(ch, p, VideoChannel::Rtp);
                    }
                }}),
    [](const auto& info) { return std::string(info.param.name); });

Bytes UnitOfType(int type, size_t size) {
    Bytes u(size, 0x55);
    u[0] = u[1] = u[2] = 0;
    u[3] = 1;
    u[4] = static_cast<unsigned char>(0x40 | type);
    return u;
}

TEST(VideoChannel, PastTheBoundUnitsAreDroppedUntilOneADecoderCanStartFrom) {
    VideoChannel ch(nullptr);  // no decoder: nothing drains
    const size_t mib = 1u << 20;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 64; i++) {
        Put(ch, UnitOfType(1, mib), VideoChannel::AnnexB);
    }
    EXPECT_EQ(lq_count(&ch.Units), 64);
    for (int i = 0; i < 5; i++) {
        Put(ch, UnitOfType(1, mib), VideoChannel::AnnexB);
    }
    EXPECT_EQ(lq_count(&ch.Units), 64);
    EXPECT_LE(ch.QueuedBytes(), VideoChannel::kQueueBound);

    Open(ch, {});
    for (int i = 0; i < 10; i++) {
        ch.DecodeNext();
    }
    ASSERT_EQ(lq_count(&ch.Units), 54);
    Put(ch, UnitOfType(1, 100), VideoChannel::AnnexB);  // room again, but not a place to start from
    EXPECT_EQ(lq_count(&ch.Units), 54);
    Put(ch, UnitOfType(5, 100), VideoChannel::AnnexB);
    Put(ch, UnitOfType(1, 100), VideoChannel::AnnexB);
    EXPECT_EQ(lq_count(&ch.Units), 56);
    const std::vector<Bytes> units = QueuedUnits(ch);
    EXPECT_EQ(units[54], UnitOfType(5, 100));
    const std::string log = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (size_t at = log.find("dropping units"); at != std::string::npos; at = log.find("dropping units", at + 1)) {
        lines++;
    }
    EXPECT_EQ(lines, 1u);  // once per episode

    while (lq_count(&ch.Units) > 0) {
        ch.DecodeNext();
    }
    EXPECT_EQ(ch.QueuedBytes(), 0u);
}

TEST(VideoChannel, FloodOfRtpAndBrokenInputStaysClean) {
    VideoChannel ch(nullptr);
    std::mt19937 rng(99);
    for (int i = 0; i < 2000; i++) {
        Bytes junk(1 + rng() % 1500);
        for (auto& b : junk) {
            b = static_cast<unsigned char>(rng());
        }
        if (i % 3 == 0) {
            junk[0] = 0x80;  // plausible RTP
            if (junk.size() > 1) {
                junk[1] = 96;
            }
        }
        Put(ch, junk, i % 4 == 2 ? VideoChannel::Rtp : i % 4);
    }
    Open(ch, {});
    testing::internal::CaptureStderr();
    Drain(ch);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ch.QueuedBytes(), 0u);
}

}  // namespace
