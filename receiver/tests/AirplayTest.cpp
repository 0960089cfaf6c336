#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HttpServerFixture.h"
#include "PairingPeer.h"
#include "platform/crypto/Crypto.h"
#include "receiver/airplay.h"
#include "receiver/dnssd.h"

namespace receiver_test {
namespace {

using namespace std::chrono_literals;

// What the URL-playback and stop slots saw; the slots have no owner argument of their own.
struct Calls {
    std::mutex mutex;
    std::vector<std::string> log;
    std::set<void*> stopped;
    int stops = 0;
    void Add(const std::string& line) {
        std::lock_guard lock(mutex);
        log.push_back(line);
    }
    std::vector<std::string> Log() {
        std::lock_guard lock(mutex);
        return log;
    }
};
Calls* calls = nullptr;

void AudioInit(const char*, int, int, int, int) {}
void AudioProcess(const char*, const void*, int, int, int, int) {}
void AudioStop(const char*) {}
void VideoPlay(airplay_connection_t*, const char* url, float start, double start_ms) {
    calls->Add("play " + std::string(url) + " " + std::to_string(static_cast<int>(start)) + " " +
               std::to_string(static_cast<int>(start_ms)));
}
void VideoPause(airplay_connection_t*) {
    calls->Add("pause");
}
void VideoResume(airplay_connection_t*) {
    calls->Add("resume");
}
void VideoScrub(airplay_connection_t*, int position_ms) {
    calls->Add("scrub " + std::to_string(position_ms));
}
void MirrorStop(void* conn) {
    std::lock_guard lock(calls->mutex);
    calls->stops++;
    calls->stopped.insert(conn);
}

std::string MakeKey() {
    char* pem = rsakey_generate_pem();
    std::string text(pem);
    free(pem);
    return text;
}

const std::string& Key() {
    static const std::string key = MakeKey();
    return key;
}

ReceiverCallbacks Callbacks() {
    ReceiverCallbacks callbacks{};
    callbacks.audio_init = AudioInit;
    callbacks.audio_process = AudioProcess;
    callbacks.audio_stop = AudioStop;
    callbacks.video_play = VideoPlay;
    callbacks.video_pause = VideoPause;
    callbacks.video_resume = VideoResume;
    callbacks.video_scrub = VideoScrub;
    callbacks.mirror_stop = MirrorStop;
    return callbacks;
}

const char kHardwareAddress[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

class AirplayTest : public testing::Test {
protected:
    void SetUp() override {
        calls = &calls_;
        ASSERT_EQ(receiver_plist_init(), 1);
        dnssd_set_library_file("libdns_sd-missing.so.1");
        int error = -1;
        EXPECT_EQ(dnssd_service_new(&error), nullptr);
        EXPECT_EQ(error, DNSSD_ERROR_LIBNOTFOUND);
        dnssd_set_library_file(nullptr);
        unsigned char private_key[64];
        dnssd_get_process_keys(process_public_, private_key);

        const ReceiverCallbacks callbacks = Callbacks();
        airplay_ = airplay_server_new(10, &callbacks, Key().c_str());
        ASSERT_NE(airplay_, nullptr);
        ASSERT_EQ(airplay_server_start(airplay_, &port_, kHardwareAddress, 6, nullptr), 1);
    }
    void TearDown() override {
        airplay_server_destroy(airplay_);
        calls = nullptr;
    }

    std::string Curl(const std::string& method, const std::string& path, unsigned short port = 0) {
        const std::string command = "curl -s -X " + method + " http://127.0.0.1:" +
                                    std::to_string(port != 0 ? port : port_) + path;
        int status = -1;
        const std::string output = RunCommand(command, &status);
        EXPECT_EQ(status, 0) << command;
        return output;
    }

    // Sends a request on the client and returns the one response.
    static std::string Exchange(Client& client, const std::string& request) {
        EXPECT_TRUE(client.Send(request));
        return client.ReadResponses(1);
    }

    Calls calls_;
    airplay_server_t* airplay_ = nullptr;
    unsigned short port_ = 0;
    unsigned char process_public_[32] = {};
};

TEST_F(AirplayTest, PeerPairsAndItsSecondStepVerifies) {
    Client client(port_);
    PairingPeer peer;
    const std::string first = Exchange(client, HttpRequest("POST", "/pair-verify", peer.Step1Body()));
    EXPECT_EQ(first.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_NE(first.find("Content-Type: application/octet-stream\r\n"), std::string::npos);
    ASSERT_TRUE(peer.CheckReply(ResponseBody(first), process_public_));
    const std::string second = Exchange(client, HttpRequest("POST", "/pair-verify", peer.Step2Body(false)));
    EXPECT_EQ(second.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_EQ(second.find("Connection: close"), std::string::npos);
    EXPECT_FALSE(Exchange(client, HttpRequest("GET", "/server-info")).empty());
}

TEST_F(AirplayTest, FailedSecondStepAnswersAndReallyCloses) {
    for (const bool low_order : {false, true}) {
        Client client(port_);
        PairingPeer peer(low_order);
        const std::string first = Exchange(client, HttpRequest("POST", "/pair-verify", peer.Step1Body()));
        ASSERT_EQ(ResponseBody(first).size(), 96u);
        EXPECT_EQ(peer.CheckReply(ResponseBody(first), process_public_), !low_order);
        const std::string second = Exchange(client, HttpRequest("POST", "/pair-verify", peer.Step2Body(!low_order)));
        EXPECT_EQ(second.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << low_order;
        EXPECT_NE(second.find("Connection: close\r\n"), std::string::npos) << low_order;
        EXPECT_TRUE(client.WaitClosed()) << low_order;
    }
}

TEST_F(AirplayTest, InterleavedExchangesOfTwoPeersBothSucceed) {
    Client first_client(port_);
    Client second_client(airplay_server_aux_port(airplay_));
    PairingPeer first;
    PairingPeer second;
    const std::string first_reply = Exchange(first_client, HttpRequest("POST", "/pair-verify", first.Step1Body()));
    const std::string second_reply = Exchange(second_client, HttpRequest("POST", "/pair-verify", second.Step1Body()));
    ASSERT_TRUE(first.CheckReply(ResponseBody(first_reply), process_public_));
    ASSERT_TRUE(second.CheckReply(ResponseBody(second_reply), process_public_));
    EXPECT_EQ(Exchange(first_client, HttpRequest("POST", "/pair-verify", first.Step2Body(false))).find("close"),
              std::string::npos);
    EXPECT_EQ(Exchange(second_client, HttpRequest("POST", "/pair-verify", second.Step2Body(false))).find("close"),
              std::string::npos);
}

TEST_F(AirplayTest, ShortPairVerifyBodyGetsOnlyTheContentType) {
    Client client(port_);
    const std::string reply = Exchange(client, HttpRequest("POST", "/pair-verify", std::string(10, '\x01')));
    EXPECT_NE(reply.find("Content-Type: application/octet-stream\r\n"), std::string::npos);
    EXPECT_EQ(ResponseBody(reply), "");
}

// The value of a key of a binary property list, as text ("" when missing).
std::string PlistValue(const std::string& bin, const std::string& key) {
    const receiver_plist_binding* plist = receiver_plist();
    plist_t root = nullptr;
    plist->plist_from_bin(bin.data(), static_cast<uint32_t>(bin.size()), &root);
    if (root == nullptr) {
        return "<unparsable>";
    }
    plist_t node = plist->plist_dict_get_item(root, key.c_str());
    std::string value;
    if (node != nullptr) {
        switch (plist->plist_get_node_type(node)) {
            case RECEIVER_PLIST_UINT: {
                uint64_t number = 0;
                plist->plist_get_uint_val(node, &number);
                value = std::to_string(number);
                break;
            }
            case RECEIVER_PLIST_REAL: {
                double number = 0;
                plist->plist_get_real_val(node, &number);
                value = "real " + std::to_string(static_cast<int>(number));
                break;
            }
            case RECEIVER_PLIST_STRING: {
                char* text = nullptr;
                plist->plist_get_string_val(node, &text);
                value = text;
                plist->plist_free_string_val(text);
                break;
            }
            default:
                value = "type " + std::to_string(plist->plist_get_node_type(node));
        }
    }
    plist->plist_free(root);
    return value;
}

TEST_F(AirplayTest, RateScrubAndInfoThroughCurlOnBothPorts) {
    Curl("POST", "/rate?value=0");
    Curl("POST", "/rate?value=1");
    Curl("POST", "/scrub?position=42");
    Curl("POST", "/rate");
    Curl("POST", "/scrub");
    EXPECT_EQ(calls_.Log(), (std::vector<std::string>{"pause", "resume", "scrub 42000", "pause", "scrub 0"}));

    const std::string info = Curl("GET", "/server-info");
    EXPECT_EQ(PlistValue(info, "width"), "1280");
    EXPECT_EQ(PlistValue(info, "height"), "720");
    EXPECT_EQ(PlistValue(info, "version"), "110.92");
    EXPECT_EQ(Curl("GET", "/server-info", airplay_server_aux_port(airplay_)), info);

    const std::string playback = Curl("GET", "/playback-info");
    EXPECT_EQ(PlistValue(playback, "duration"), "real 0");
    EXPECT_EQ(PlistValue(playback, "position"), "real 0");
    EXPECT_EQ(PlistValue(playback, "readyToPlay"), "type 0");
    EXPECT_EQ(Curl("GET", "/playback-info", airplay_server_aux_port(airplay_)), playback);
}

TEST_F(AirplayTest, PlayTextBodyThenPlaybackInfoCountsTheRate) {
    Client client(port_);
    Exchange(client, HttpRequest("POST", "/play", "Content-Location: http://10.0.0.2/movie.mp4\nStart-Position: 12.5\n"));
    Exchange(client, HttpRequest("POST", "/play", "Content-Location: http://10.0.0.2/b.mp4\nStart-Position"));
    Exchange(client, HttpRequest("POST", "/play", "short"));
    EXPECT_EQ(calls_.Log(), (std::vector<std::string>{"play http://10.0.0.2/movie.mp4 12 0",
                                                       "play http://10.0.0.2/b.mp4 0 0", "play  0 0"}));
    EXPECT_EQ(PlistValue(ResponseBody(Exchange(client, HttpRequest("GET", "/playback-info"))), "position"), "real 1");
}

TEST_F(AirplayTest, ClosingAConnectionOnEachPortStopsItOnce) {
    for (unsigned short port : {port_, static_cast<unsigned short>(AIRPLAY_MIRROR_PORT), airplay_server_aux_port(airplay_)}) {
        Client client(port);
        ASSERT_TRUE(client.connected()) << port;
        ASSERT_TRUE(client.Send(port == AIRPLAY_MIRROR_PORT ? MirrorHeader(1, 0) + "x" : HttpRequest("GET", "/stop")));
        std::this_thread::sleep_for(50ms);
    }
    auto stops = [&] {
        std::lock_guard lock(calls_.mutex);
        return calls_.stops;
    };
    for (int i = 0; i < 200 && stops() < 3; i++) {
        std::this_thread::sleep_for(20ms);
    }
    std::lock_guard lock(calls_.mutex);
    EXPECT_EQ(calls_.stops, 3);
    EXPECT_EQ(calls_.stopped.size(), 3u);
}

TEST(AirplayServer, RefusedRecordsKeysAndAddresses) {
    Calls local_calls;
    calls = &local_calls;
    ReceiverCallbacks callbacks = Callbacks();
    callbacks.audio_process = nullptr;
    EXPECT_EQ(airplay_server_new(10, &callbacks, Key().c_str()), nullptr);
    callbacks = Callbacks();
    EXPECT_EQ(airplay_server_new(10, &callbacks, "-----BEGIN RSA PRIVATE KEY-----AAAA-----END RSA PRIVATE KEY-----"),
              nullptr);

    // One process, fixed order: the auxiliary port turns on every start, a refused one too.
    airplay_server_t* airplay = airplay_server_new(10, &callbacks, Key().c_str());
    ASSERT_NE(airplay, nullptr);
    unsigned short port = 0;
    const char seven[7] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(airplay_server_start(airplay, &port, seven, 7, nullptr), -1);
    // The process's first start takes 55556 (each case runs in a process of its own under CTest).
    const unsigned short first = airplay_server_aux_port(airplay);
    const unsigned short second = first == 55556 ? 55557 : 55556;
    EXPECT_TRUE(first == 55556 || first == 55557);
    EXPECT_EQ(port, 0);
    EXPECT_FALSE(Client(AIRPLAY_MIRROR_PORT).connected());
    EXPECT_EQ(airplay_server_start(airplay, &port, kHardwareAddress, 6, std::string(65, 'p').c_str()), -1);
    EXPECT_EQ(airplay_server_aux_port(airplay), second);
    ASSERT_EQ(airplay_server_start(airplay, &port, kHardwareAddress, 6, nullptr), 1);
    EXPECT_EQ(airplay_server_aux_port(airplay), first);
    EXPECT_TRUE(Client(first).connected());
    airplay_server_stop(airplay);
    ASSERT_EQ(airplay_server_start(airplay, &port, kHardwareAddress, 6, nullptr), 1);
    EXPECT_EQ(airplay_server_aux_port(airplay), second);
    EXPECT_TRUE(Client(second).connected());
    airplay_server_destroy(airplay);
    calls = nullptr;
}

}  // namespace
}  // namespace receiver_test
