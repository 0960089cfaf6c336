#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "AudioSender.h"
#include "PairingPeer.h"
#include "RaopFixture.h"
#include "platform/crypto/Crypto.h"
#include "receiver/digest.h"
#include "receiver/dnssd.h"
#include "receiver/raop.h"

namespace receiver_test {
namespace {

using namespace std::chrono_literals;

std::string Exchange(Client& client, const std::string& request) {
    EXPECT_TRUE(client.Send(request));
    return client.ReadResponses(1);
}

TEST(Raop, RequestWithoutCseqGetsNoAnswerAndTheConnectionStays) {
    RaopServer server;
    Client client(server.port());
    ASSERT_TRUE(client.Send(Rtsp("OPTIONS", "*", -1)));
    EXPECT_TRUE(client.ReadResponses(1, 300ms).empty());
    const std::string reply = Exchange(client, Rtsp("OPTIONS", "*", 2));
    EXPECT_EQ(reply.rfind("RTSP/1.0 200 OK\r\n", 0), 0u);
    EXPECT_NE(HeaderValue(reply, "Public").find("GET_PARAMETER, SET_PARAMETER, POST, GET"), std::string::npos);
    EXPECT_EQ(HeaderValue(reply, "Server"), "AirTunes/150.33");
    EXPECT_EQ(HeaderValue(reply, "CSeq"), "2");
    EXPECT_FALSE(HeaderValue(reply, "Date").empty());
}

TEST(Raop, PasswordAsksForADigestOnceForTheConnection) {
    RaopServer server("secret");
    Client client(server.port());
    EXPECT_EQ(Exchange(client, Rtsp("OPTIONS", "*", 1)).rfind("RTSP/1.0 200 OK", 0), 0u);
    const std::string url = "rtsp://127.0.0.1/1";
    const std::string refused = Exchange(client, Rtsp("GET_PARAMETER", url, 2));
    ASSERT_EQ(refused.rfind("RTSP/1.0 401 Unauthorized\r\n", 0), 0u);
    const std::string challenge = HeaderValue(refused, "WWW-Authenticate");
    const raop_connection_t* conn = server.LastConnection();
    ASSERT_NE(conn, nullptr);
    EXPECT_EQ(challenge, "Digest realm=\"AppleTV\", nonce=\"" + std::string(conn->nonce) + "\"");

    char response[33];
    digest_get_response("iTunes", "AppleTV", "secret", conn->nonce, "GET_PARAMETER", url.c_str(), response);
    const std::string authorization = "Digest username=\"iTunes\", realm=\"AppleTV\", nonce=\"" +
                                      std::string(conn->nonce) + "\", uri=\"" + url + "\", response=\"" + response +
                                      "\"";
    EXPECT_EQ(Exchange(client, Rtsp("GET_PARAMETER", url, 3, {{"Authorization", authorization}})).rfind("RTSP/1.0 200", 0),
              0u);
    EXPECT_EQ(Exchange(client, Rtsp("GET_PARAMETER", url, 4)).rfind("RTSP/1.0 200", 0), 0u);
}

TEST(Raop, AppleResponseVerifiesWithTheTool) {
    RaopServer server;
    Client client(server.port());
    const std::string challenge = "0123456789ABCDEF";
    const std::string reply =
        Exchange(client, Rtsp("OPTIONS", "*", 1, {{"Apple-Challenge", Base64Text(challenge)}}));
    const std::string answer = HeaderValue(reply, "Apple-Response");
    ASSERT_FALSE(answer.empty());
    const auto folder = RaopPublicKeyFile().parent_path();
    std::ofstream(folder / "signature.bin", std::ios::binary) << Unbase64(answer);
    int status = -1;
    RunCommand("openssl pkeyutl -verifyrecover -pubin -inkey '" + RaopPublicKeyFile().string() +
                   "' -pkeyopt rsa_padding_mode:pkcs1 -in '" + (folder / "signature.bin").string() + "' -out '" +
                   (folder / "recovered.bin").string() + "' 2>/dev/null",
               &status);
    ASSERT_EQ(status, 0);
    std::ifstream recovered(folder / "recovered.bin", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(recovered)), std::istreambuf_iterator<char>());
    std::string expected = challenge + std::string("\x7f\x00\x00\x01", 4) + std::string(kRaopHardwareAddress, 6);
    expected.resize(32, '\0');
    EXPECT_EQ(bytes, expected);
}

// Wraps bytes with the receiver's public key as a sender does (OAEP, SHA-1).
std::string Wrap(const std::string& key) {
    const auto folder = RaopPublicKeyFile().parent_path();
    std::ofstream(folder / "plain.bin", std::ios::binary) << key;
    RunCommand("openssl pkeyutl -encrypt -pubin -inkey '" + RaopPublicKeyFile().string() +
               "' -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha1 -in '" + (folder / "plain.bin").string() +
               "' -out '" + (folder / "wrapped.bin").string() + "' 2>/dev/null");
    std::ifstream wrapped(folder / "wrapped.bin", std::ios::binary);
    return Base64Text(std::string((std::istreambuf_iterator<char>(wrapped)), std::istreambuf_iterator<char>()));
}

const unsigned char kAudioKey[16] = {'k', 'e', 'y', '-', 'o', 'f', '-', 's', 'i', 'x', 't', 'e', 'e', 'n', '!', '!'};
const unsigned char kAudioIv[16] = {'i', 'v', '-', 'o', 'f', '-', 's', 'i', 'x', 't', 'e', 'e', 'n', '-', '-', '!'};

std::string Sdp(const std::string& fmtp, const std::string& keys) {
    return "v=0\r\no=iTunes 1 0 IN IP4 127.0.0.1\r\ns=iTunes\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
           "m=audio 0 RTP/AVP 96\r\na=rtpmap:96 AppleLossless\r\na=fmtp:" +
           fmtp + "\r\n" + keys;
}

TEST(Raop, AnnouncedKeyDecryptsTheStreamsPackets) {
    const AlacFixture fixture = MakeAlacFixture(3);
    RaopServer server;
    Client client(server.port());
    const std::string keys = "a=rsaaeskey:" + Wrap(std::string(reinterpret_cast<const char*>(kAudioKey), 16)) +
                             "\r\na=aesiv:" + Base64Text(std::string(reinterpret_cast<const char*>(kAudioIv), 16)) +
                             "\r\n";
    const std::string url = "rtsp://127.0.0.1/3413821438";
    ASSERT_EQ(Exchange(client, Rtsp("ANNOUNCE", url, 1, {{"Content-Type", "application/sdp"}},
                                    Sdp(fixture.fmtp, keys)))
                  .rfind("RTSP/1.0 200", 0),
              0u);
    UdpPeer control;
    const std::string setup = Exchange(
        client, Rtsp("SETUP", url, 2,
                     {{"Transport", "RTP/AVP/UDP;unicast;interleaved=0-1;mode=record;control_port=" +
                                        std::to_string(control.port()) + ";timing_port=6003"}}));
    const std::string transport = HeaderValue(setup, "Transport");
    const size_t at = transport.find("server_port=");
    ASSERT_NE(at, std::string::npos) << setup;
    const auto data_port = static_cast<unsigned short>(std::stoi(transport.substr(at + 12)));
    EXPECT_EQ(HeaderValue(setup, "Session"), "1");
    UdpPeer sender;
    for (unsigned short seqnum = 0; seqnum < 3; seqnum++) {
        sender.SendTo(data_port, RtpPacket(seqnum, EncryptPayload(fixture.frames[seqnum], kAudioKey, kAudioIv)));
    }
    for (int i = 0; i < 500; i++) {
        {
            std::lock_guard lock(server.calls().mutex);
            if (server.calls().frames.size() >= 3) {
                break;
            }
        }
        std::this_thread::sleep_for(10ms);
    }
    std::lock_guard lock(server.calls().mutex);
    ASSERT_EQ(server.calls().frames.size(), 3u);
    EXPECT_EQ(server.calls().frames[2], fixture.pcm[2]);
    EXPECT_EQ(server.calls().fmtps.back(), fixture.fmtp);
}

TEST(Raop, UnusableAnnouncedKeysAreAnsweredThenDisconnected) {
    const std::string iv = "a=aesiv:" + Base64Text(std::string(16, 'v')) + "\r\n";
    const std::string cases[] = {
        "a=rsaaeskey:" + Wrap(std::string(24, 'k')) + "\r\n" + iv,
        "a=rsaaeskey:" + Wrap(std::string(16, 'k')) + "\r\n",
        "a=fpaeskey:" + Base64Text(std::string(72, 'f')) + "\r\n" + iv,
    };
    RaopServer server;
    for (const std::string& keys : cases) {
        Client client(server.port());
        testing::internal::CaptureStdout();
        const std::string reply =
            Exchange(client, Rtsp("ANNOUNCE", "rtsp://127.0.0.1/1", 1, {}, Sdp("96 352 0 16 40 10 14 2 255 0 0 44100", keys)));
        EXPECT_EQ(reply.rfind("RTSP/1.0 200 OK", 0), 0u) << keys;
        EXPECT_TRUE(client.WaitClosed()) << keys;
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find("error:"), std::string::npos) << keys;
    }
}

TEST(Raop, VolumeReachesTheStartedStreamAndGetParameterIsFixed) {
    RaopServer server;
    Client client(server.port());
    const std::string url = "rtsp://127.0.0.1/2";
    Exchange(client, Rtsp("ANNOUNCE", url, 1, {}, Sdp("96 352 0 16 40 10 14 2 255 0 0 44100", "")));
    Exchange(client, Rtsp("SETUP", url, 2, {{"Transport", "RTP/AVP/UDP;unicast;control_port=6001;timing_port=6002"}}));
    const std::string set = Exchange(
        client, Rtsp("SET_PARAMETER", url, 3, {{"Content-Type", "text/parameters"}}, "volume: -30.000000\r\n"));
    EXPECT_EQ(HeaderValue(set, "Audio-Jack-Status"), "connected; type=analog");
    for (int i = 0; i < 300 && server.calls().Log().empty(); i++) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(server.calls().Log(), (std::vector<std::string>{"volume 102"}));
    const std::string get = Exchange(client, Rtsp("GET_PARAMETER", url, 4, {{"Content-Type", "text/parameters"}}, "volume\r\n"));
    EXPECT_EQ(ResponseBody(get), "Volume: 1.000000\r\n");
}

TEST(Raop, AfterRecordOfAPushMalformedRequestsKeepTheConnectionAndTeardown110Closes) {
    RaopServer server;
    Client client(server.port());
    const std::string record = Exchange(client, Rtsp("RECORD", "rtsp://127.0.0.1/live.sdp/", 1));
    EXPECT_EQ(HeaderValue(record, "Audio-Latency"), "4410");
    ASSERT_TRUE(client.Send("\x01\x02 not a request\r\n\r\n"));
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(Exchange(client, Rtsp("OPTIONS", "*", 2)).empty());
    const std::string body = XmlToBin(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>streams</key><array><dict>"
        "<key>type</key><integer>110</integer></dict></array></dict></plist>");
    EXPECT_FALSE(
        Exchange(client, Rtsp("TEARDOWN", "rtsp://127.0.0.1/live.sdp/", 3,
                              {{"Content-Type", "application/x-apple-binary-plist"}}, body))
            .empty());
    EXPECT_TRUE(client.WaitClosed());
    for (int i = 0; i < 200; i++) {
        {
            std::lock_guard lock(server.calls().mutex);
            if (server.calls().mirror_stops >= 2) {
                break;
            }
        }
        std::this_thread::sleep_for(10ms);
    }
    std::lock_guard lock(server.calls().mutex);
    EXPECT_EQ(server.calls().mirror_stops, 2);
}

TEST(Raop, InfoReportsZerosBeforePairSetupAndThenTheProcessKey) {
    dnssd_set_library_file("libdns_sd-missing.so.1");
    dnssd_service_new(nullptr);
    dnssd_set_library_file(nullptr);
    unsigned char process_public[32];
    unsigned char process_private[64];
    dnssd_get_process_keys(process_public, process_private);

    RaopServer server;
    Client client(server.port());
    const std::string info = ResponseBody(Exchange(client, Rtsp("GET", "/info", 1)));
    EXPECT_EQ(PlistKeys(info),
              (std::vector<std::string>{"pk", "name", "vv", "statusFlags", "keepAliveLowPower",
                                        "keepAliveSendStatsAsBody", "pi", "sourceVersion", "deviceID", "macAddress",
                                        "model", "audioFormats", "audioLatencies", "features", "displays"}));
    EXPECT_NE(info.find(std::string(32, '\0')), std::string::npos);
    EXPECT_EQ(PlistNumber(info, "statusFlags"), 68);

    const std::string setup = Exchange(
        client, Rtsp("POST", "/pair-setup", 2, {{"Content-Type", "application/octet-stream"}}, std::string(32, 'p')));
    EXPECT_EQ(ResponseBody(setup), std::string(reinterpret_cast<const char*>(process_public), 32));
    const std::string after = ResponseBody(Exchange(client, Rtsp("GET", "/info", 3)));
    EXPECT_NE(after.find(std::string(reinterpret_cast<const char*>(process_public), 32)), std::string::npos);
}

TEST(RaopServerNew, RefusesMissingSlotsBadKeysAndLongAddresses) {
    RaopCalls calls;
    ReceiverCallbacks callbacks = RaopCallbacks(&calls);
    callbacks.audio_init = nullptr;
    EXPECT_EQ(raop_server_new(10, &callbacks, RaopKeyPem().c_str()), nullptr);
    callbacks = RaopCallbacks(&calls);
    EXPECT_EQ(raop_server_new(10, &callbacks, "not a key"), nullptr);
    raop_server_t* raop = raop_server_new(10, &callbacks, RaopKeyPem().c_str());
    ASSERT_NE(raop, nullptr);
    unsigned short port = 0;
    const char seven[7] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(raop_server_start(raop, &port, seven, 7, nullptr, 1280, 720), -1);
    EXPECT_EQ(port, 0);
    EXPECT_EQ(raop_server_start(raop, &port, seven, 6, nullptr, 1280, 720), 1);
    EXPECT_EQ(raop_server_start(raop, &port, seven, 6, nullptr, 1280, 720), 0);
    raop_server_destroy(raop);
}

}  // namespace
}  // namespace receiver_test
