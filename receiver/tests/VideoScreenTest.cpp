#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "FakeBackend.h"
#include "H264Clip.h"
#include "WaitFor.h"
#include "receiver/AddressText.h"
#include "receiver/CloseClock.h"
#include "receiver/VideoScreen.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

using namespace receiver;
using receiver_test::FakeServers;
namespace fs = std::filesystem;

namespace {

std::atomic<uint32_t> fake_now{100000};
uint32_t FakeClock() {
    return fake_now;
}

// A sender as the receiver's connection record shows it.
struct Sender {
    unsigned char address[4];
    raop_connection_t conn{};
    explicit Sender(unsigned char last) : address{127, 0, 0, last} {
        conn.kind = RECEIVER_CONNECTION_RAOP;
        conn.remote = address;
        conn.remotelen = 4;
    }
    std::u16string Text() const { return AddressText(&conn); }
};

const unsigned char kMac[6] = {1, 2, 3, 4, 5, 6};

class VideoScreenTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "screen-test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        config_home_ = new std::string(pattern);
        setenv("XDG_CONFIG_HOME", config_home_->c_str(), 1);
    }
    static void TearDownTestSuite() {
        fs::remove_all(*config_home_);
        delete config_home_;
    }
    void SetUp() override {
        FakeServers::Get().Reset();
        receiver_test::UseFakeServers();
        fake_now = 100000;
        SetTickCountForTest(FakeClock);
        SetLastCloseTime(0);
        SetPassHookForTest([this](VideoScreen& screen, const PassResult&) {
            std::lock_guard lock(pictures_mutex_);
            for (auto& [address, channel] : screen.Channels) {
                if (channel->GotPicture) {
                    pictures_[address].push_back(receiver_test::Describe(channel->pFrame.get()));
                    channel->GotPicture = 0;
                }
            }
        });
    }
    void TearDown() override {
        VideoScreenShutdown();
        EXPECT_EQ(CurrentScreen(), nullptr);
        SetPassHookForTest(nullptr);
        SetTickCountForTest(nullptr);
    }
    void Start(const std::u16string& key = u"1234", AllowCallback allow = nullptr, NameCallback name = nullptr) {
        VideoScreenStart("Lumora-1", kMac, 1921, 1081, std::move(allow), std::move(name), key);
        ASSERT_NE(CurrentScreen(), nullptr);
    }
    ReceiverCallbacks& Callbacks() { return FakeServers::Get().callbacks; }
    size_t PictureCount(const std::u16string& address) {
        std::lock_guard lock(pictures_mutex_);
        return pictures_[address].size();
    }
    std::vector<receiver_test::Picture> Pictures(const std::u16string& address) {
        std::lock_guard lock(pictures_mutex_);
        return pictures_[address];
    }

    static std::string* config_home_;
    std::mutex pictures_mutex_;
    std::map<std::u16string, std::vector<receiver_test::Picture>> pictures_;
};
std::string* VideoScreenTest::config_home_ = nullptr;

const unsigned char kUnit[] = {0, 0, 0, 2, 0x09, 0xF0};  // an access-unit delimiter as a mirror frame

TEST(AddressTextTest, KeysSendersByTheirAddress) {
    const unsigned char v4[4] = {127, 0, 0, 2};
    const unsigned char v6[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(AddressTextOf(v4, 4), u"127.0.0.2");
    EXPECT_EQ(AddressTextOf(v6, 16), u"2001:0db8:0000:0000:0000:0000:0000:0001");
    EXPECT_EQ(AddressTextOf(v4, 6), u"");
    airplay_connection_t airplay{};
    airplay.kind = RECEIVER_CONNECTION_AIRPLAY;
    airplay.remote = const_cast<unsigned char*>(v6);
    airplay.remotelen = 16;
    EXPECT_EQ(AddressText(&airplay), u"2001:0db8:0000:0000:0000:0000:0000:0001");
    const int32_t other[8] = {3};
    EXPECT_EQ(AddressText(other), u"");
    Sender sender(2);
    EXPECT_EQ(AddressText(&sender.conn), u"127.0.0.2");
}

TEST_F(VideoScreenTest, SixSendersAreShownAndASeventhWaitsForOneToStop) {
    std::vector<std::u16string> asked;
    Start(u"", [&](std::u16string_view a) {
        asked.emplace_back(a);
        return true;
    });
    std::vector<std::unique_ptr<Sender>> senders;
    for (unsigned char i = 2; i <= 7; i++) {
        senders.push_back(std::make_unique<Sender>(i));
        ASSERT_EQ(Callbacks().conn_allowed(&senders.back()->conn, senders.back()->address, 4), 1);
        Callbacks().mirror_video_data(&senders.back()->conn, kUnit, sizeof kUnit, 0, 0, 0);
    }
    EXPECT_EQ(CurrentScreen()->ChannelCount, 6u);
    Sender seventh(8);
    EXPECT_EQ(Callbacks().conn_allowed(&seventh.conn, seventh.address, 4), 0);
    Callbacks().mirror_stop(&senders[0]->conn);
    EXPECT_EQ(Callbacks().conn_allowed(&seventh.conn, seventh.address, 4), 1);
    EXPECT_EQ(asked.back(), u"127.0.0.8");
    EXPECT_EQ(asked.size(), 7u);
}

TEST_F(VideoScreenTest, TheAllowCallbackDecidesAndUnsetAdmits) {
    Start(u"", [](std::u16string_view a) { return a != u"127.0.0.3"; });
    Sender a(2), b(3);
    EXPECT_EQ(Callbacks().conn_allowed(&a.conn, a.address, 4), 1);
    EXPECT_EQ(Callbacks().conn_allowed(&b.conn, b.address, 4), 0);
}

TEST_F(VideoScreenTest, TheQuietPeriodAfterACloseRefusesAndDrops) {
    Start();
    Sender s(2);
    SetLastCloseTime(fake_now);
    for (const uint32_t after : {0u, 1000u, 2999u}) {
        fake_now = LastCloseTime() + after;
        EXPECT_EQ(Callbacks().conn_allowed(&s.conn, s.address, 4), 0) << after;
        Callbacks().mirror_codec_data(&s.conn, 0, 0, kUnit, sizeof kUnit, 1, 0, 0);
        Callbacks().mirror_video_data(&s.conn, kUnit, sizeof kUnit, 0, 0, 0);
        EXPECT_EQ(CurrentScreen()->ChannelCount, 0u);
    }
    fake_now = LastCloseTime() + 3000;
    EXPECT_EQ(Callbacks().conn_allowed(&s.conn, s.address, 4), 1);
    Callbacks().mirror_video_data(&s.conn, kUnit, sizeof kUnit, 0, 0, 0);
    EXPECT_EQ(CurrentScreen()->ChannelCount, 1u);
}

TEST_F(VideoScreenTest, ASecondStartChangesOnlyTheKeyText) {
    Start(u"1111");
    VideoScreen* screen = CurrentScreen();
    EXPECT_EQ(screen->ScreenWidth, 1920);
    EXPECT_EQ(screen->ScreenHeight, 1080);
    VideoScreenStart("Other", kMac, 640, 480, nullptr, nullptr, u"2222");
    EXPECT_EQ(CurrentScreen(), screen);
    EXPECT_EQ(FakeServers::Get().raop_starts, 1);
    EXPECT_EQ(FakeServers::Get().service_name, "Lumora-1");
    EXPECT_EQ(screen->ScreenWidth, 1920);
    std::lock_guard lock(screen->hMutex);
    EXPECT_EQ(screen->KeyText, u"2222");
}

TEST_F(VideoScreenTest, AnnouncedParameterSetsWinOverALaterConfiguration) {
    Start();
    Sender s(2);
    Callbacks().mirror_set_fmtp(&s.conn, "96 packetization-mode=1; profile-level-id=42C01E; "
                                         "sprop-parameter-sets=Z0LAHtkDxWhAAAADAEAAAAwDxYuS,aMuMsg==");
    const unsigned char other[] = {1, 0x42, 0xC0, 0x1E, 0xFF, 0xE1, 0, 0};
    Callbacks().mirror_codec_data(&s.conn, 0, 0, other, sizeof other, 1, 0, 0);
    VideoScreen* screen = CurrentScreen();
    std::lock_guard lock(screen->hMutex);
    const ParamSet& set = screen->ParamSets.at(u"127.0.0.2");
    EXPECT_EQ(set.Length, 8u + 21u + 4u);
    const VideoChannel& channel = *screen->Channels.at(u"127.0.0.2");
    ASSERT_NE(channel.pCodecCtx, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(channel.pCodecCtx->extradata,
                                         channel.pCodecCtx->extradata + channel.pCodecCtx->extradata_size),
              std::vector<unsigned char>(set.Data, set.Data + set.Length));
}

TEST_F(VideoScreenTest, ParameterSetsOver128BytesAreNotKept) {
    Start();
    Sender s(2);
    const std::string long_set(200, 'A');
    Callbacks().mirror_set_fmtp(&s.conn, ("sprop-parameter-sets=" + long_set + ",aMuMsg==").c_str());
    Callbacks().mirror_set_fmtp(&s.conn, nullptr);
    std::lock_guard lock(CurrentScreen()->hMutex);
    EXPECT_TRUE(CurrentScreen()->ParamSets.empty());
}

TEST_F(VideoScreenTest, VideoFirstOpensAChannelWithoutConfigurationAndNamesIt) {
    Start(u"", nullptr, [](std::u16string_view a) { return u"第 3 组 " + std::u16string(a); });
    Sender s(2);
    Callbacks().mirror_video_data(&s.conn, kUnit, sizeof kUnit, 0, 0, 0);
    std::lock_guard lock(CurrentScreen()->hMutex);
    const VideoChannel& channel = *CurrentScreen()->Channels.at(u"127.0.0.2");
    ASSERT_NE(channel.pCodecCtx, nullptr);
    EXPECT_EQ(channel.pCodecCtx->extradata_size, 0);
    EXPECT_EQ(channel.Name, u"第 3 组 127.0.0.2");
    EXPECT_EQ(channel.Connection, &s.conn);
}

TEST_F(VideoScreenTest, ASecondKeyIsIgnored) {
    Start();
    Sender s(2);
    const unsigned char first[16] = {1}, second[16] = {2}, iv[16] = {};
    Callbacks().mirror_set_key(&s.conn, first, iv);
    Callbacks().mirror_set_key(&s.conn, second, iv);
    std::lock_guard lock(CurrentScreen()->hMutex);
    EXPECT_EQ(CurrentScreen()->Keys.at(u"127.0.0.2").Key[0], 1);
}

// What the sender side of counter mode makes of a clip: one continuous stream over all frames.
std::vector<receiver_test::Bytes> Encrypt(const std::vector<receiver_test::Bytes>& frames, const unsigned char key[16],
                                          const unsigned char iv[16]) {
    rcrypto_aes_key schedule;
    rcrypto_AES_set_encrypt_key(key, 128, &schedule);
    unsigned char counter[16], keystream[16] = {};
    std::memcpy(counter, iv, 16);
    unsigned int position = 0;
    std::vector<receiver_test::Bytes> out;
    for (const auto& f : frames) {
        receiver_test::Bytes e(f.size());
        new_AES_ctr128_encrypt(f.data(), e.data(), f.size(), &schedule, counter, keystream, &position);
        out.push_back(std::move(e));
    }
    return out;
}

TEST_F(VideoScreenTest, PlainAndEncryptedSendersDecodeTheirPictures) {
    Start();
    receiver_test::ClipOptions o;
    o.frames = 20;
    const receiver_test::Clip clip = receiver_test::EncodeClip(o);
    const auto reference = receiver_test::ReferenceDecode(clip);
    std::vector<receiver_test::Bytes> frames;
    for (const auto& u : clip.units) {
        frames.push_back(receiver_test::LengthPrefixed(u));
    }
    const unsigned char key[16] = {0x10, 0x20, 0x30}, iv[16] = {0xAA, 0xBB};
    const auto encrypted = Encrypt(frames, key, iv);
    Sender plain(2), secret(3);
    Callbacks().mirror_set_key(&secret.conn, key, iv);
    for (size_t i = 0; i < frames.size(); i++) {
        Callbacks().mirror_video_data(&plain.conn, frames[i].data(), static_cast<int>(frames[i].size()), 0, 0, 0);
        // The counter runs on from frame to frame: one stream across the calls.
        Callbacks().mirror_video_data(&secret.conn, encrypted[i].data(), static_cast<int>(encrypted[i].size()), 0, 0,
                                      0);
    }
    ASSERT_TRUE(receiver_test::WaitFor([&] {
        return PictureCount(u"127.0.0.2") >= reference.size() && PictureCount(u"127.0.0.3") >= reference.size();
    }));
    EXPECT_EQ(Pictures(u"127.0.0.2"), reference);
    EXPECT_EQ(Pictures(u"127.0.0.3"), reference);
}

TEST_F(VideoScreenTest, MirrorStopForgetsChannelAndKeyButNotTheParameterSets) {
    Start();
    Sender s(2);
    const unsigned char key[16] = {}, iv[16] = {};
    Callbacks().mirror_set_key(&s.conn, key, iv);
    Callbacks().mirror_set_fmtp(&s.conn, "sprop-parameter-sets=Z0LAHtkDxWhAAAADAEAAAAwDxYuS,aMuMsg==");
    Callbacks().mirror_video_data(&s.conn, kUnit, sizeof kUnit, 0, 0, 0);
    Callbacks().mirror_stop(&s.conn);
    VideoScreen* screen = CurrentScreen();
    {
        std::lock_guard lock(screen->hMutex);
        EXPECT_TRUE(screen->Channels.empty());
        EXPECT_TRUE(screen->Keys.empty());
        EXPECT_EQ(screen->ParamSets.size(), 1u);
    }
    Callbacks().mirror_set_key(&s.conn, key, iv);
    Callbacks().mirror_video_data(&s.conn, kUnit, sizeof kUnit, 0, 0, 0);
    {
        std::lock_guard lock(FakeServers::Get().mutex);
        FakeServers::Get().connections.push_back(&s.conn);
    }
    VideoScreenDropAll(*screen);
    EXPECT_EQ(FakeServers::Get().drops, 1);
    std::lock_guard lock(screen->hMutex);
    EXPECT_TRUE(screen->Channels.empty());
    EXPECT_TRUE(screen->Keys.empty());
    EXPECT_TRUE(screen->ParamSets.empty());
    EXPECT_EQ(screen->Selected, nullptr);
}

TEST_F(VideoScreenTest, AFailedStartLeavesNothingAndTheNextOneWorks) {
    for (const int step : {FakeServers::Plist, FakeServers::Raop, FakeServers::Airplay, FakeServers::Register}) {
        SCOPED_TRACE(step);
        FakeServers::Get().Reset();
        FakeServers::Get().fail_at = step;
        try {
            VideoScreenStart("Lumora-1", kMac, 1920, 1080, nullptr, nullptr, u"1");
            ADD_FAILURE() << "started";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "init plist failed");
        }
        EXPECT_EQ(CurrentScreen(), nullptr);
        EXPECT_EQ(FakeServers::Get().stops, step == FakeServers::Plist ? 0 : 1);
    }
    FakeServers::Get().Reset();
    Start();
    VideoScreenShutdown();
    EXPECT_EQ(FakeServers::Get().stops, 1);
}

TEST_F(VideoScreenTest, TheKeyFileIsMadeOnceAsOnePrivateLineAndAnOpenOneIsRefused) {
    std::string pattern = (fs::temp_directory_path() / "key-test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    Start();
    const std::string file = pattern + "/selvara/receiver-key.pem";
    std::ifstream in(file);
    std::string line, rest;
    std::getline(in, line);
    EXPECT_FALSE(std::getline(in, rest));
    EXPECT_EQ(line, FakeServers::Get().key_pem);
    EXPECT_EQ(line.rfind("-----BEGIN RSA PRIVATE KEY-----", 0), 0u);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    VideoScreenShutdown();
    Start();
    EXPECT_EQ(FakeServers::Get().key_pem, line);  // reused
    VideoScreenShutdown();

    chmod(file.c_str(), 0644);
    FakeServers::Get().Reset();
    EXPECT_THROW(VideoScreenStart("Lumora-1", kMac, 1920, 1080, nullptr, nullptr, u"1"), std::runtime_error);
    EXPECT_EQ(CurrentScreen(), nullptr);
    EXPECT_EQ(FakeServers::Get().raop_starts, 0);
    setenv("XDG_CONFIG_HOME", config_home_->c_str(), 1);
    fs::remove_all(pattern);
}

}  // namespace
