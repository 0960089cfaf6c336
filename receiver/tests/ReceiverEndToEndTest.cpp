// The mirror screen over the receiver's own servers on their fixed ports: senders bind 127.0.0.k before they
// connect. DNS-SD goes to a stand-in library that refuses registrations, so the player runs unadvertised.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>

#include "AudioSender.h"
#include "LoopbackPeer.h"
#include "H264Clip.h"
#include "HttpServerFixture.h"
#include "WaitFor.h"
#include "receiver/CloseClock.h"
#include "receiver/VideoScreen.h"
#include "receiver/dnssd.h"
#include "receiver/receiver_plist.h"

using namespace receiver;
using namespace receiver_test;
namespace fs = std::filesystem;

namespace {

const unsigned char kMac[6] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};

std::string Options(int cseq) {
    return "OPTIONS * RTSP/1.0\r\nCSeq: " + std::to_string(cseq) + "\r\n\r\n";
}

class ReceiverEndToEndTest : public testing::Test {
protected:
    void SetUp() override {
        home_ = (fs::temp_directory_path() / "receiver-e2e.XXXXXX").string();
        ASSERT_NE(mkdtemp(home_.data()), nullptr);
        setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
        SetBackendFactoryForTest(nullptr);  // the receiver's own servers
        ASSERT_TRUE(WaitFor(ReceiverPortsFree, std::chrono::seconds(15)));
        dnssd_set_library_file(DNSSD_FAILING_LIBRARY);
        SetLastCloseTime(0);
        SetPassHookForTest([this](VideoScreen& screen, const PassResult&) {
            std::lock_guard lock(mutex_);
            for (auto& [address, channel] : screen.Channels) {
                if (channel->GotPicture) {
                    pictures_[address].push_back(Describe(channel->pFrame.get()));
                    channel->GotPicture = 0;
                }
            }
        });
    }
    void TearDown() override {
        VideoScreenShutdown();
        SetPassHookForTest(nullptr);
        dnssd_set_library_file(nullptr);
        receiver_plist_set_library_file(nullptr);
        fs::remove_all(home_);
    }
    void Start() { VideoScreenStart("Lumora-1", kMac, 1920, 1080, nullptr, nullptr, u""); }
    std::vector<Picture> Pictures(const std::u16string& address) {
        std::lock_guard lock(mutex_);
        return pictures_[address];
    }

    std::string home_;
    std::mutex mutex_;
    std::map<std::u16string, std::vector<Picture>> pictures_;
};

const Bytes kUnit{0, 0, 0, 2, 0x09, 0xF0};  // an access-unit delimiter as a mirror frame

TEST_F(ReceiverEndToEndTest, SixSendersMirrorAndASeventhRtspConnectionWaitsForOneToStop) {
    Start();
    std::vector<std::unique_ptr<Peer>> mirrors;
    for (int k = 2; k <= 7; k++) {
        const std::string source = "127.0.0." + std::to_string(k);
        mirrors.push_back(std::make_unique<Peer>(source.c_str(), 7100));
        ASSERT_TRUE(mirrors.back()->connected());
        ASSERT_TRUE(mirrors.back()->SendUnit(kUnit));
    }
    ASSERT_TRUE(WaitFor([] { return CurrentScreen()->ChannelCount == 6; }));
    bool closed = false;
    {
        Peer seventh("127.0.0.8", 5000);
        ASSERT_TRUE(seventh.connected());
        seventh.Send(Options(1));
        EXPECT_EQ(seventh.Read(std::chrono::seconds(5), &closed), "");
        EXPECT_TRUE(closed);
    }
    mirrors.front()->Close();
    ASSERT_TRUE(WaitFor([] { return CurrentScreen()->ChannelCount == 5; }));
    Peer seventh("127.0.0.8", 5000);
    ASSERT_TRUE(seventh.Send(Options(1)));
    EXPECT_EQ(seventh.Read(std::chrono::seconds(5), &closed).rfind("RTSP/1.0 200", 0), 0u);
}

TEST_F(ReceiverEndToEndTest, PlainAndEncryptedMirrorFramesAndAnRtspPushDecodeSideBySide) {
    Start();
    ClipOptions o;
    o.frames = 30;
    const Clip clip = EncodeClip(o);
    const std::vector<Picture> reference = ReferenceDecode(clip);
    // The key reaches the player as the session set-up hands it over.
    const unsigned char key[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1}, iv[16] = {1, 1, 2, 3, 5, 8};
    unsigned char secret_address[4] = {127, 0, 0, 3};
    raop_connection_t secret_conn{};
    secret_conn.kind = RECEIVER_CONNECTION_RAOP;
    secret_conn.remote = secret_address;
    secret_conn.remotelen = 4;
    CurrentScreen()->Callbacks.mirror_set_key(&secret_conn, key, iv);
    rcrypto_aes_key schedule;
    rcrypto_AES_set_encrypt_key(key, 128, &schedule);
    unsigned char counter[16], keystream[16] = {};
    std::memcpy(counter, iv, 16);
    unsigned int position = 0;

    auto push = std::async(std::launch::async, [] {
        int status = -1;
        RunCommand("ffmpeg -hide_banner -loglevel error -re -f lavfi -i testsrc2=size=640x360:rate=30 -t 3 "
                   "-c:v libx264 -bf 0 -f rtsp -rtsp_transport tcp rtsp://127.0.0.1:5000/live 2>&1",
                   &status);
        return status;
    });
    Peer plain("127.0.0.2", 7100), encrypted("127.0.0.3", 7100);
    ASSERT_TRUE(plain.connected() && encrypted.connected());
    for (const Bytes& unit : clip.units) {
        const Bytes frame = LengthPrefixed(unit);
        ASSERT_TRUE(plain.SendUnit(frame));
        Bytes hidden(frame.size());
        new_AES_ctr128_encrypt(frame.data(), hidden.data(), frame.size(), &schedule, counter, keystream, &position);
        ASSERT_TRUE(encrypted.SendUnit(hidden));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(WaitFor([&] {
        return Pictures(u"127.0.0.2").size() >= reference.size() && Pictures(u"127.0.0.3").size() >= reference.size();
    }));
    EXPECT_EQ(Pictures(u"127.0.0.2"), reference);
    EXPECT_EQ(Pictures(u"127.0.0.3"), reference);
    EXPECT_EQ(push.get(), 0);
    EXPECT_GT(Pictures(u"127.0.0.1").size(), 30u);
}

TEST_F(ReceiverEndToEndTest, AStartThatCannotBuildLeavesNoPortAndTheNextStartWorks) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> restore;
    };
    int taken = -1;
    const Case cases[] = {
        {"no libplist",
         [] {
             receiver_plist_unbind();
             receiver_plist_set_library_file("/nonexistent/libplist.so");
         },
         [] { receiver_plist_set_library_file(nullptr); }},
        {"no DNS-SD library", [] { dnssd_set_library_file("/nonexistent/libdns_sd.so"); },
         [] { dnssd_set_library_file(DNSSD_FAILING_LIBRARY); }},
        {"RAOP port taken",
         [&] {
             taken = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
             const int one = 1;  // past the earlier connections' TIME_WAIT, as the server binds
             setsockopt(taken, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
             sockaddr_in a{};
             a.sin_family = AF_INET;
             a.sin_port = htons(5000);
             ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
             listen(taken, 1);
         },
         [&] { close(taken); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        try {
            Start();
            ADD_FAILURE() << "started";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "init plist failed");
        }
        EXPECT_EQ(CurrentScreen(), nullptr);
        c.restore();
        for (const unsigned short port : {5000, 7000, 7100}) {
            EXPECT_TRUE(PortFree(port)) << port;
        }
    }
    Start();
    ASSERT_NE(CurrentScreen(), nullptr);
    Peer rtsp("127.0.0.2", 5000);
    bool closed = false;
    ASSERT_TRUE(rtsp.Send(Options(1)));
    EXPECT_EQ(rtsp.Read(std::chrono::seconds(5), &closed).rfind("RTSP/1.0 200", 0), 0u);
}

}  // namespace
