#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PairingPeer.h"
#include "RaopFixture.h"
#include "platform/crypto/Crypto.h"
#include "receiver/dnssd.h"

namespace receiver_test {
namespace {

std::string Exchange(Client& client, const std::string& request) {
    EXPECT_TRUE(client.Send(request));
    return client.ReadResponses(1);
}

std::string Sha512First16(const std::string& first, const std::string& second) {
    sha512_context context;
    unsigned char digest[64];
    sha512_init(&context);
    sha512_update(&context, reinterpret_cast<const unsigned char*>(first.data()), first.size());
    sha512_update(&context, reinterpret_cast<const unsigned char*>(second.data()), second.size());
    sha512_final(&context, digest);
    return std::string(reinterpret_cast<char*>(digest), 16);
}

std::string AsHex(const std::string& bytes) {
    return Hex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string Plist(const std::string& items) {
    return XmlToBin("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + items +
                    "</dict></plist>");
}

const std::string kBinaryPlist = "application/x-apple-binary-plist";

class RaopSetup : public testing::Test {
protected:
    void SetUp() override {
        dnssd_set_library_file("libdns_sd-missing.so.1");
        dnssd_service_new(nullptr);
        dnssd_set_library_file(nullptr);
    }

    // Pair-setup and pair-verify on the RAOP port; returns the exchange's shared secret.
    std::string Pair(Client& client) {
        const std::string setup = Exchange(client, Rtsp("POST", "/pair-setup", 1, {}, std::string(32, 'p')));
        const std::string receiver_key = ResponseBody(setup);
        EXPECT_EQ(receiver_key.size(), 32u);
        PairingPeer peer;
        const std::string first = Exchange(client, Rtsp("POST", "/pair-verify", 2, {}, peer.Step1Body()));
        EXPECT_TRUE(peer.CheckReply(ResponseBody(first), reinterpret_cast<const unsigned char*>(receiver_key.data())));
        const std::string second = Exchange(client, Rtsp("POST", "/pair-verify", 3, {}, peer.Step2Body(false)));
        EXPECT_EQ(second.find("Connection: close"), std::string::npos);
        return std::string(reinterpret_cast<const char*>(peer.shared_secret()), 32);
    }

    RaopServer server_;
};

TEST_F(RaopSetup, KeysFollowTheSendersVersion) {
    struct Case {
        std::string agent;
        bool mirror_stretched;
        bool audio_stretched;
    };
    const Case cases[] = {{"AirPlay/320.20", true, true},
                          {"AirPlay/220.68", false, false},
                          {"AirPlay/250.0", true, false},
                          {"iOS/13.3 AirPlay/320.20", false, false}};
    const std::string stream_key(16, '\0');
    for (const Case& c : cases) {
        Client client(server_.port());
        const std::string secret = Pair(client);
        const std::string body = Plist(
            "<key>streams</key><array><dict><key>type</key><integer>110</integer><key>streamConnectionID</key>"
            "<integer>987654321</integer></dict><dict><key>type</key><integer>96</integer><key>controlPort</key>"
            "<integer>6001</integer><key>audioFormat</key><integer>262144</integer></dict></array>");
        const std::string reply = Exchange(client, Rtsp("SETUP", "rtsp://127.0.0.1/1", 5,
                                                        {{"Content-Type", kBinaryPlist}, {"User-Agent", c.agent}}, body));
        const std::string stretched = Sha512First16(stream_key, secret);
        const std::string k = c.mirror_stretched ? stretched : stream_key;
        const std::string expected_mirror = AsHex(Sha512First16("AirPlayStreamKey987654321", k)) + " " +
                                            AsHex(Sha512First16("AirPlayStreamIV987654321", k));
        {
            std::lock_guard lock(server_.calls().mutex);
            ASSERT_FALSE(server_.calls().mirror_keys.empty()) << c.agent;
            EXPECT_EQ(server_.calls().mirror_keys.back(), expected_mirror) << c.agent;
        }
        const raop_connection_t* conn = server_.LastConnection();
        EXPECT_EQ(AsHex(std::string(reinterpret_cast<const char*>(conn->audio_key), 16)),
                  AsHex(c.audio_stretched ? stretched : stream_key))
            << c.agent;
        const std::string plist = ResponseBody(reply);
        EXPECT_GT(PlistNumber(plist, "dataPort", true), 0) << c.agent;
        EXPECT_GT(PlistNumber(plist, "controlPort", true), 0) << c.agent;
        EXPECT_EQ(PlistNumber(plist, "type", true), 96) << c.agent;
        const bool old_sender = c.agent == "AirPlay/220.68" || c.agent.rfind("iOS", 0) == 0;
        EXPECT_EQ(PlistKeys(plist), old_sender ? (std::vector<std::string>{"streams", "eventPort", "timingPort"})
                                               : (std::vector<std::string>{"streams", "timingPort"}))
            << c.agent;
        EXPECT_EQ(HeaderValue(reply, "Content-Type"), kBinaryPlist);
    }
}

TEST_F(RaopSetup, MirroringAnswers7100AndAListWithoutStreamsHasNoBody) {
    Client client(server_.port());
    const std::string mirror = Exchange(
        client, Rtsp("SETUP", "rtsp://127.0.0.1/1", 1, {{"Content-Type", kBinaryPlist}},
                     Plist("<key>streams</key><array><dict><key>type</key><integer>110</integer></dict></array>")));
    EXPECT_EQ(PlistNumber(ResponseBody(mirror), "dataPort", true), 7100);
    EXPECT_EQ(PlistKeys(ResponseBody(mirror)), (std::vector<std::string>{"streams"}));
    const std::string none =
        Exchange(client, Rtsp("SETUP", "rtsp://127.0.0.1/1", 2, {{"Content-Type", kBinaryPlist}},
                              Plist("<key>timingProtocol</key><string>NTP</string>")));
    EXPECT_EQ(HeaderValue(none, "Content-Length"), "0");
    EXPECT_EQ(HeaderValue(none, "Content-Type"), kBinaryPlist);
    EXPECT_EQ(ResponseBody(none), "");
}

TEST_F(RaopSetup, TcpTransportGetsTheTcpReply) {
    Client client(server_.port());
    Exchange(client, Rtsp("ANNOUNCE", "rtsp://127.0.0.1/live", 1, {},
                          "v=0\r\nm=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
                          "a=fmtp:96 packetization-mode=1; sprop-parameter-sets=Z0LAHg==,aM4PyA==\r\n"));
    const std::string reply = Exchange(client, Rtsp("SETUP", "rtsp://127.0.0.1/live/streamid=0", 2,
                                                    {{"Transport", "RTP/AVP/TCP;unicast;interleaved=0-1;mode=record"}}));
    const std::string transport = HeaderValue(reply, "Transport");
    EXPECT_EQ(transport.rfind("RTP/AVP/TCP;unicast;interleaved=0-1;mode=record;server_port=", 0), 0u) << transport;
    EXPECT_NE(transport, "RTP/AVP/TCP;unicast;interleaved=0-1;mode=record;server_port=0");
    EXPECT_EQ(HeaderValue(reply, "Audio-Jack-Status"), "Connected");
}

TEST_F(RaopSetup, ShortStreamIvAndKeyExchangeAreAnsweredThenDisconnected) {
    const std::string cases[] = {
        Plist("<key>eiv</key><data>AAECAwQFBgc=</data><key>streams</key><array><dict><key>type</key>"
              "<integer>110</integer></dict></array>"),
        Plist("<key>ekey</key><data>" + Base64Text(std::string(72, 'e'), true) +
              "</data><key>eiv</key><data>" + Base64Text(std::string(16, 'i'), true) +
              "</data><key>streams</key><array><dict><key>type</key><integer>110</integer></dict></array>"),
    };
    for (const std::string& body : cases) {
        Client client(server_.port());
        testing::internal::CaptureStdout();
        const std::string reply =
            Exchange(client, Rtsp("SETUP", "rtsp://127.0.0.1/1", 1, {{"Content-Type", kBinaryPlist}}, body));
        EXPECT_EQ(reply.rfind("RTSP/1.0 200 OK", 0), 0u);
        EXPECT_TRUE(client.WaitClosed());
        EXPECT_NE(testing::internal::GetCapturedStdout().find("error:"), std::string::npos);
    }
}

}  // namespace
}  // namespace receiver_test
