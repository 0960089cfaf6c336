#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioSender.h"
#include "receiver/raop_buffer.h"

namespace receiver_test {
namespace {

class RaopBufferTest : public testing::Test {
protected:
    static void SetUpTestSuite() { fixture_ = new AlacFixture(MakeAlacFixture(40)); }
    static void TearDownTestSuite() { delete fixture_; }

    void SetUp() override {
        buffer_ = raop_buffer_init("96 AppleLossless", fixture_->fmtp.c_str(), nullptr, nullptr, 1, RAOP_CODEC_ALAC);
        ASSERT_NE(buffer_, nullptr);
    }
    void TearDown() override { raop_buffer_destroy(buffer_); }

    // Packet seqnum carries fixture frame `frame`.
    int Queue(unsigned short seqnum, size_t frame) {
        const Bytes packet = RtpPacket(seqnum, fixture_->frames[frame]);
        return raop_buffer_queue(buffer_, packet.data(), static_cast<int>(packet.size()), 1);
    }
    std::vector<Bytes> Drain(int no_resend = 1) {
        std::vector<Bytes> frames;
        int length = 0;
        const void* audio = nullptr;
        while ((audio = raop_buffer_dequeue(buffer_, &length, no_resend)) != nullptr) {
            const auto* bytes = static_cast<const unsigned char*>(audio);
            frames.emplace_back(bytes, bytes + length);
        }
        return frames;
    }

    static inline AlacFixture* fixture_ = nullptr;
    raop_buffer_t* buffer_ = nullptr;
};

TEST_F(RaopBufferTest, SequenceNumbersWrapInOrder) {
    EXPECT_EQ(Queue(65534, 0), 1);
    EXPECT_EQ(Queue(0, 2), 1);
    EXPECT_EQ(Queue(65535, 1), 1);
    EXPECT_EQ(Queue(1, 3), 1);
    const auto frames = Drain();
    ASSERT_EQ(frames.size(), 4u);
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(frames[i], fixture_->pcm[i]) << i;
    }
}

TEST_F(RaopBufferTest, APacket32AheadResetsAndPlaysFromThere) {
    EXPECT_EQ(Queue(100, 0), 1);
    EXPECT_EQ(Queue(101, 1), 1);
    EXPECT_EQ(Queue(133, 5), 1);
    EXPECT_EQ(Queue(120, 2), 0);
    const auto frames = Drain();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], fixture_->pcm[5]);
}

TEST_F(RaopBufferTest, DuplicatesOldPacketsAndBadLengthsAreDropped) {
    EXPECT_EQ(Queue(7, 0), 1);
    EXPECT_EQ(Queue(7, 0), 0);
    EXPECT_EQ(Queue(8, 1), 1);
    EXPECT_EQ(Drain().size(), 2u);
    EXPECT_EQ(Queue(6, 2), 0);
    const unsigned char tiny[11] = {0x80};
    EXPECT_EQ(raop_buffer_queue(buffer_, tiny, sizeof tiny, 1), -1);
    std::vector<unsigned char> huge(32769);
    EXPECT_EQ(raop_buffer_queue(buffer_, huge.data(), static_cast<int>(huge.size()), 1), -1);
}

TEST_F(RaopBufferTest, FlushMakesTheGivenSequenceTheNextOne) {
    EXPECT_EQ(Queue(500, 0), 1);
    raop_buffer_flush(buffer_, 1000);
    EXPECT_EQ(Queue(999, 1), 0);
    EXPECT_EQ(Queue(1001, 3), 1);
    EXPECT_TRUE(Drain(0).empty());
    EXPECT_EQ(Queue(1000, 2), 1);
    const auto frames = Drain(0);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], fixture_->pcm[2]);
    EXPECT_EQ(frames[1], fixture_->pcm[3]);
    raop_buffer_flush(buffer_, -1);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(RaopBufferTest, ResendsAreAskedOnceAndAMissingPacketPlaysAsSilence) {
    std::vector<std::pair<int, int>> requests;
    auto record = [](void* opaque, unsigned short first, unsigned short count) {
        static_cast<std::vector<std::pair<int, int>>*>(opaque)->push_back({first, count});
    };
    EXPECT_EQ(Queue(9, 9), 1);
    EXPECT_EQ(Drain(0).size(), 1u);
    EXPECT_EQ(Queue(11, 11), 1);
    EXPECT_TRUE(Drain(0).empty());
    raop_buffer_handle_resends(buffer_, record, &requests);
    raop_buffer_handle_resends(buffer_, record, &requests);
    EXPECT_EQ(requests, (std::vector<std::pair<int, int>>{{10, 1}}));
    for (unsigned short seqnum = 12; seqnum < 41; seqnum++) {
        Queue(seqnum, seqnum % 40);
    }
    EXPECT_TRUE(Drain(0).empty());
    Queue(41, 1);
    const auto frames = Drain(0);
    ASSERT_GE(frames.size(), 1u);
    EXPECT_EQ(frames[0], Bytes(raop_buffer_get_frame_size(buffer_), 0));
    EXPECT_EQ(frames[1], fixture_->pcm[11]);
}

TEST(RaopBufferFormats, AbsurdOrMissingNumbersBuildABufferThatPlaysNothing) {
    for (const char* fmtp : {"96 99999999 0 16 40 10 14 2 255 0 0 44100", "96 352 0 16 40 10 14 7 255 0 0 44100",
                             "96 352 0 12 40 10 14 2 255 0 0 44100", "96 352 0 16", "96 mode=AAC-main; constantDuration=1024",
                             "96 packetization-mode=1;profile-level-id=42C01E;sprop-parameter-sets=Z0LAHg==,aM4PyA=="}) {
        raop_buffer_t* buffer = raop_buffer_init(nullptr, fmtp, nullptr, nullptr, 1, RAOP_CODEC_ALAC);
        ASSERT_NE(buffer, nullptr) << fmtp;
        EXPECT_EQ(raop_buffer_get_frame_size(buffer), 0) << fmtp;
        const Bytes packet = RtpPacket(1, Bytes(300, 0x5a));
        EXPECT_EQ(raop_buffer_queue(buffer, packet.data(), static_cast<int>(packet.size()), 1), 1);
        int length = -1;
        EXPECT_NE(raop_buffer_dequeue(buffer, &length, 1), nullptr);
        EXPECT_EQ(length, 0);
        raop_buffer_destroy(buffer);
    }
    EXPECT_EQ(raop_buffer_init(nullptr, nullptr, nullptr, nullptr, 2, RAOP_CODEC_AAC_ELD), nullptr);
}

}  // namespace
}  // namespace receiver_test
