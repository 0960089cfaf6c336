#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AudioSender.h"
#include "receiver/raop_rtp.h"

namespace receiver_test {
namespace {

using namespace std::chrono_literals;

// What slots 4 to 12 saw, in order.
struct StreamLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    std::vector<Bytes> frames;
    bool stopped = false;

    template <typename Done>
    bool WaitFor(Done done, std::chrono::milliseconds limit = 10s) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, [&] { return done(); });
    }
    void Event(const std::string& text) {
        std::lock_guard lock(mutex);
        events.push_back(text);
        changed.notify_all();
    }
};
StreamLog* stream_log = nullptr;

void AudioInit(const char* host, int bits, int channels, int rate, int transport) {
    stream_log->Event("init " + std::string(host) + " " + std::to_string(bits) + " " + std::to_string(channels) +
                      " " + std::to_string(rate) + " " + std::to_string(transport));
}
void AudioProcess(const char*, const void* data, int length, int, int, int) {
    std::lock_guard lock(stream_log->mutex);
    const auto* bytes = static_cast<const unsigned char*>(data);
    stream_log->frames.emplace_back(bytes, bytes + length);
    stream_log->changed.notify_all();
}
void AudioStop(const char*) {
    std::lock_guard lock(stream_log->mutex);
    stream_log->stopped = true;
    stream_log->changed.notify_all();
}
void AudioFlush(const char*) {
    stream_log->Event("flush");
}
void AudioVolume(const char*, int volume) {
    stream_log->Event("volume " + std::to_string(volume));
}
void AudioMetadata(const char*, const void*, int length) {
    stream_log->Event("metadata " + std::to_string(length));
}
void AudioCoverart(const char*, const void*, int length) {
    stream_log->Event("coverart " + std::to_string(length));
}
void AudioProgress(const char*, uint32_t start, uint32_t curr, uint32_t end) {
    stream_log->Event("progress " + std::to_string(start) + " " + std::to_string(curr) + " " + std::to_string(end));
}

const unsigned char kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const unsigned char kIv[16] = {0xa0, 0xa1, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xab, 0xac, 0xad, 0xae, 0xaf};

class RaopRtpTest : public testing::Test {
protected:
    static void SetUpTestSuite() { fixture_ = new AlacFixture(MakeAlacFixture(48)); }
    static void TearDownTestSuite() { delete fixture_; }

    void SetUp() override {
        stream_log = &log_;
        callbacks_.audio_init = AudioInit;
        callbacks_.audio_process = AudioProcess;
        callbacks_.audio_stop = AudioStop;
        callbacks_.audio_flush = AudioFlush;
        callbacks_.audio_set_volume = AudioVolume;
        callbacks_.audio_set_metadata = AudioMetadata;
        callbacks_.audio_set_coverart = AudioCoverart;
        callbacks_.audio_set_progress = AudioProgress;
    }
    void TearDown() override {
        raop_rtp_destroy(stream_);
        stream_log = nullptr;
    }

    void Make(const char* fmtp, bool with_key) {
        stream_ = raop_rtp_init(nullptr, &callbacks_, "IN IP4 127.0.0.1", "96 AppleLossless", fmtp,
                                with_key ? kKey : nullptr, with_key ? kIv : nullptr);
        ASSERT_NE(stream_, nullptr);
    }
    void StartUdp() {
        raop_rtp_start(stream_, 1, control_.port(), 0, &control_port_, &timing_port_, &data_port_);
        ASSERT_NE(data_port_, 0);
        ASSERT_NE(control_port_, 0);
        // Resend requests go to the last sender on the control socket.
        control_.SendTo(control_port_, {0x80, 0xd4, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0});
        std::this_thread::sleep_for(50ms);
    }
    Bytes Packet(unsigned short seqnum, bool encrypted = true) {
        const Bytes& frame = fixture_->frames[seqnum];
        return RtpPacket(seqnum, encrypted ? EncryptPayload(frame, kKey, kIv) : frame);
    }
    size_t FrameCount() {
        std::lock_guard lock(log_.mutex);
        return log_.frames.size();
    }
    bool WaitFrames(size_t count) {
        return log_.WaitFor([&] { return log_.frames.size() >= count; });
    }

    static inline AlacFixture* fixture_ = nullptr;
    StreamLog log_;
    ReceiverCallbacks callbacks_{};
    raop_rtp_t* stream_ = nullptr;
    UdpPeer control_;
    UdpPeer data_;
    unsigned short control_port_ = 0;
    unsigned short timing_port_ = 0;
    unsigned short data_port_ = 0;
};

TEST_F(RaopRtpTest, HeldBackPacketIsAskedForOnceAndTheResentOnePlays) {
    Make(fixture_->fmtp.c_str(), true);
    StartUdp();
    for (unsigned short seqnum = 0; seqnum <= 12; seqnum++) {
        if (seqnum != 10) {
            data_.SendTo(data_port_, Packet(seqnum));
        }
    }
    const Bytes request = control_.Receive(5s);
    EXPECT_EQ(request, (Bytes{0x80, 0xd5, 0, 0, 0, 10, 0, 1}));
    data_.SendTo(data_port_, Packet(13));
    EXPECT_TRUE(control_.Receive(300ms).empty());
    EXPECT_EQ(FrameCount(), 10u);

    Bytes resent = {0x80, 0xd6, 0, 10};
    const Bytes packet = Packet(10);
    resent.insert(resent.end(), packet.begin(), packet.end());
    control_.SendTo(control_port_, resent);
    for (unsigned short seqnum = 14; seqnum < 20; seqnum++) {
        data_.SendTo(data_port_, Packet(seqnum));
    }
    ASSERT_TRUE(WaitFrames(20));
    std::lock_guard lock(log_.mutex);
    for (size_t i = 0; i < 20; i++) {
        EXPECT_EQ(log_.frames[i], fixture_->pcm[i]) << i;
    }
    EXPECT_EQ(log_.events.front(), "init 127.0.0.1 16 2 44100 0");
}

TEST_F(RaopRtpTest, PacketNeverResentPlaysAsSilenceOnce32AreOutstanding) {
    Make(fixture_->fmtp.c_str(), true);
    StartUdp();
    for (unsigned short seqnum = 0; seqnum < 42; seqnum++) {
        if (seqnum != 10) {
            data_.SendTo(data_port_, Packet(seqnum));
            std::this_thread::sleep_for(1ms);
        }
    }
    ASSERT_TRUE(WaitFrames(42));
    std::lock_guard lock(log_.mutex);
    EXPECT_EQ(log_.frames[9], fixture_->pcm[9]);
    EXPECT_EQ(log_.frames[10], Bytes(fixture_->pcm[10].size(), 0));
    EXPECT_EQ(log_.frames[41], fixture_->pcm[41]);
}

TEST_F(RaopRtpTest, StreamWithoutKeyPlaysPayloadsAsTheyCome) {
    Make(fixture_->fmtp.c_str(), false);
    StartUdp();
    for (unsigned short seqnum = 0; seqnum < 3; seqnum++) {
        data_.SendTo(data_port_, Packet(seqnum, false));
    }
    ASSERT_TRUE(WaitFrames(3));
    std::lock_guard lock(log_.mutex);
    EXPECT_EQ(log_.frames[2], fixture_->pcm[2]);
}

TEST_F(RaopRtpTest, DatagramsFromAnotherAddressAreIgnored) {
    Make(fixture_->fmtp.c_str(), true);
    StartUdp();
    UdpPeer stranger("127.0.0.2");
    stranger.SendTo(data_port_, Packet(0));
    stranger.SendTo(control_port_, {0x80, 0xd4, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0});
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(FrameCount(), 0u);
    data_.SendTo(data_port_, Packet(1));
    data_.SendTo(data_port_, Packet(3));
    // The resend request still goes to our control peer, not to the stranger.
    EXPECT_EQ(control_.Receive(5s), (Bytes{0x80, 0xd5, 0, 0, 0, 2, 0, 1}));
    EXPECT_TRUE(stranger.Receive(100ms).empty());
}

Bytes Framed(int channel, const Bytes& packet) {
    Bytes framed = {'$', static_cast<unsigned char>(channel), static_cast<unsigned char>(packet.size() >> 8),
                    static_cast<unsigned char>(packet.size())};
    framed.insert(framed.end(), packet.begin(), packet.end());
    return framed;
}

TEST_F(RaopRtpTest, TcpSessionPlaysRefusesStrangersAndEndsOnChannelOne) {
    Make(fixture_->fmtp.c_str(), true);
    raop_rtp_start(stream_, 0, 0, 0, &control_port_, &timing_port_, &data_port_);
    ASSERT_NE(data_port_, 0);
    EXPECT_EQ(control_port_, 0);
    const int stranger = ConnectTcp("127.0.0.2", data_port_);
    ASSERT_GE(stranger, 0);
    char byte = 0;
    EXPECT_EQ(recv(stranger, &byte, 1, 0), 0);
    close(stranger);

    const int client = ConnectTcp("127.0.0.1", data_port_);
    ASSERT_GE(client, 0);
    Bytes stream;
    for (unsigned short seqnum = 0; seqnum < 4; seqnum++) {
        const Bytes framed = Framed(0, Packet(seqnum));
        stream.insert(stream.end(), framed.begin(), framed.end());
    }
    // In two writes that cut a frame, as TCP may deliver it.
    ASSERT_EQ(send(client, stream.data(), 100, MSG_NOSIGNAL), 100);
    std::this_thread::sleep_for(20ms);
    ASSERT_EQ(send(client, stream.data() + 100, stream.size() - 100, MSG_NOSIGNAL),
              static_cast<ssize_t>(stream.size() - 100));
    ASSERT_TRUE(WaitFrames(4));
    const Bytes end = Framed(1, Packet(4));
    send(client, end.data(), end.size(), MSG_NOSIGNAL);
    EXPECT_TRUE(log_.WaitFor([&] { return log_.stopped; }));
    close(client);
    std::lock_guard lock(log_.mutex);
    EXPECT_EQ(log_.frames.size(), 4u);
    EXPECT_EQ(log_.frames[3], fixture_->pcm[3]);
    EXPECT_EQ(log_.events.front(), "init 127.0.0.1 16 2 44100 1");
}

TEST_F(RaopRtpTest, PendingEventsArriveInTheirOrder) {
    Make(fixture_->fmtp.c_str(), true);
    raop_rtp_set_progress(stream_, 1, 2, 3);
    raop_rtp_set_coverart(stream_, "jpeg", 4);
    raop_rtp_set_metadata(stream_, "dmap", 0);
    raop_rtp_set_metadata(stream_, "dmap!", 5);
    raop_rtp_flush(stream_, 1000);
    raop_rtp_set_volume(stream_, -30.0f);
    StartUdp();
    ASSERT_TRUE(log_.WaitFor([&] { return log_.events.size() >= 6; }));
    std::lock_guard lock(log_.mutex);
    EXPECT_EQ(log_.events, (std::vector<std::string>{"init 127.0.0.1 16 2 44100 0", "volume 102", "flush",
                                                      "metadata 5", "coverart 4", "progress 1 2 3"}));
}

TEST(RaopRtpVolume, ClampsToTheRangeAndNotANumberGivesZero) {
    const std::pair<float, int> cases[] = {{-30.0f, 102}, {-144.0f, 0}, {-200.0f, 0}, {0.0f, 128},
                                           {12.0f, 128},  {-72.0f, 64}, {NAN, 0}};
    for (const auto& [volume, level] : cases) {
        EXPECT_EQ(raop_rtp_volume_level(volume), level) << volume;
    }
}

TEST_F(RaopRtpTest, AbsurdAndAacMainFormatsBuildAStreamThatPlaysNothing) {
    for (const char* fmtp : {"96 4294967295 0 16 40 10 14 2 255 0 0 44100", "96 mode=AAC-main; constantDuration=1024"}) {
        raop_rtp_destroy(stream_);
        stream_ = nullptr;
        log_.frames.clear();
        Make(fmtp, true);
        StartUdp();
        data_.SendTo(data_port_, Packet(0));
        ASSERT_TRUE(WaitFrames(1)) << fmtp;
        std::lock_guard lock(log_.mutex);
        EXPECT_TRUE(log_.frames[0].empty()) << fmtp;
    }
}

}  // namespace
}  // namespace receiver_test
