#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/log/Log.h"
#include "receiver/digest.h"
#include "receiver/logger.h"
#include "receiver/netutils.h"
#include "receiver/sdp.h"
#include "receiver/utils.h"

namespace {

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(Sdp, FirstRtpmapAndLastKeysWinWithEitherLineEnd) {
    const std::string text =
        "v=0\no=iTunes 3413821438 0 IN IP4 10.0.0.2\ns=iTunes\nc=IN IP4 10.0.0.2\nt=0 0\n"
        "m=audio 0 RTP/AVP 96\na=rtpmap:96 AppleLossless\na=rtpmap:97 mpeg4-generic/44100/2\n"
        "a=fmtp:96 352 0 16 40 10 14 2 255 0 0 44100\na=aesiv:FIRST\na=aesiv:SECOND\na=rsaaeskey:KEY\n"
        "a=min-latency:11025\nx\na=unknown:1\nq=ignored\n";
    for (const std::string& sdp_text : {text, Replace(text, "\n", "\r\n")}) {
        sdp_t* sdp = sdp_parse(sdp_text.data(), static_cast<int>(sdp_text.size()));
        ASSERT_NE(sdp, nullptr);
        EXPECT_STREQ(sdp_get_version(sdp), "0");
        EXPECT_STREQ(sdp_get_connection(sdp), "IN IP4 10.0.0.2");
        EXPECT_STREQ(sdp_get_media(sdp), "audio 0 RTP/AVP 96");
        EXPECT_STREQ(sdp_get_rtpmap(sdp), "96 AppleLossless");
        EXPECT_STREQ(sdp_get_fmtp(sdp), "96 352 0 16 40 10 14 2 255 0 0 44100");
        EXPECT_STREQ(sdp_get_aesiv(sdp), "SECOND");
        EXPECT_STREQ(sdp_get_rsaaeskey(sdp), "KEY");
        EXPECT_STREQ(sdp_get_min_latency(sdp), "11025");
        EXPECT_EQ(sdp_get_fpaeskey(sdp), nullptr);
        sdp_destroy(sdp);
    }
    sdp_t* empty = sdp_parse("", 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(sdp_get_rtpmap(empty), nullptr);
    sdp_destroy(empty);
}

std::string Authorization(const std::string& realm, const std::string& response) {
    return "Digest username=\"iTunes\", realm=\"" + realm +
           "\", nonce=\"0123456789abcdef0123456789abcdef\", uri=\"rtsp://10.0.0.1/3413821438\", response=\"" +
           response + "\"";
}

TEST(Digest, AuthorizationTable) {
    const char* nonce = "0123456789abcdef0123456789abcdef";
    const char* uri = "rtsp://10.0.0.1/3413821438";
    char response[33];
    digest_get_response("iTunes", "raop", "secret", nonce, "ANNOUNCE", uri, response);
    EXPECT_EQ(std::strlen(response), 32u);
    const std::string valid = Authorization("raop", response);
    struct Case {
        std::string value;
        int expected;
    };
    const Case cases[] = {
        {valid, 1},
        {Authorization("other", response), 0},
        {Authorization("raop", std::string(32, '0')), 0},
        {Replace(valid, "uri=\"rtsp://10.0.0.1/3413821438\", ", ""), 0},
        {Replace(valid, "nonce=\"0123456789abcdef0123456789abcdef\"", "nonce=0123456789abcdef0123456789abcdef"), 0},
        {Replace(valid, "Digest", "digest"), 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(digest_is_valid("raop", "secret", nonce, "ANNOUNCE", uri, c.value.c_str()), c.expected) << c.value;
    }
    EXPECT_EQ(digest_is_valid("raop", "other password", nonce, "ANNOUNCE", uri, valid.c_str()), 0);
    EXPECT_EQ(digest_is_valid("raop", "secret", nonce, "SETUP", uri, valid.c_str()), 0);
}

TEST(Digest, NoncesAreRandomLowerCaseHex) {
    char first[33];
    char second[33];
    digest_generate_nonce(first, sizeof first);
    digest_generate_nonce(second, sizeof second);
    EXPECT_STRNE(first, second);
    for (const char* nonce : {first, second}) {
        ASSERT_EQ(std::strlen(nonce), 32u);
        EXPECT_EQ(std::strspn(nonce, "0123456789abcdef"), 32u) << nonce;
    }
    char shorter[9];
    digest_generate_nonce(shorter, sizeof shorter);
    EXPECT_EQ(std::strlen(shorter), 8u);
}

TEST(Logger, FiltersByLevelAndWritesToStandardOutput) {
    platform::log::SetThreshold(platform::log::Level::Debug);
    platform::log::SetProgramName("Skylo");
    logger_t* logger = logger_init();
    ASSERT_NE(logger, nullptr);
    logger_set_level(logger, LOGGER_INFO);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    receiver_log(logger, LOGGER_DEBUG, "dropped %d", 1);
    logger_set_level(logger, LOGGER_DEBUG);
    receiver_log(logger, LOGGER_DEBUG, "written %d \xe4\xb8\xad", 2);
    receiver_log(nullptr, LOGGER_INFO, "player line");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Skylo debug: written 2 \xe4\xb8\xad\nSkylo info: player line\n");
    logger_destroy(logger);
    platform::log::SetThreshold(platform::log::Level::Warning);
}

TEST(Netutils, AddressBytesOfEachFamily) {
    sockaddr_in6 mapped{};
    mapped.sin6_family = AF_INET6;
    ASSERT_EQ(inet_pton(AF_INET6, "::ffff:10.0.0.5", &mapped.sin6_addr), 1);
    int count = -1;
    const unsigned char* bytes = netutils_get_address(&mapped, &count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(std::memcmp(bytes, "\x0a\x00\x00\x05", 4), 0);

    sockaddr_in6 plain{};
    plain.sin6_family = AF_INET6;
    ASSERT_EQ(inet_pton(AF_INET6, "fe80::1", &plain.sin6_addr), 1);
    netutils_get_address(&plain, &count);
    EXPECT_EQ(count, 16);

    sockaddr_storage parsed{};
    ASSERT_EQ(netutils_parse_address(AF_INET, "192.168.1.7", &parsed, sizeof parsed), static_cast<int>(sizeof(sockaddr_in)));
    bytes = netutils_get_address(&parsed, &count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(std::memcmp(bytes, "\xc0\xa8\x01\x07", 4), 0);
    EXPECT_EQ(netutils_parse_address(AF_INET6, "::1", &parsed, sizeof parsed), static_cast<int>(sizeof(sockaddr_in6)));
    EXPECT_EQ(netutils_parse_address(AF_INET, "localhost", &parsed, sizeof parsed), -1);
    EXPECT_EQ(netutils_parse_address(AF_UNIX, "::1", &parsed, sizeof parsed), -1);
    EXPECT_EQ(netutils_parse_address(AF_INET6, "::1", &parsed, 8), -1);

    sockaddr_storage other{};
    other.ss_family = AF_UNIX;
    EXPECT_EQ(netutils_get_address(&other, &count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST(Netutils, SocketTakesAFreePortAndReportsIt) {
    EXPECT_EQ(netutils_init(), 0);
    for (int ipv6 : {0, 1}) {
        for (int udp : {0, 1}) {
            unsigned short port = 0;
            const int fd = netutils_init_socket(&port, ipv6, udp);
            ASSERT_GE(fd, 0);
            EXPECT_NE(port, 0);
            close(fd);
        }
    }
    unsigned short port = 0;
    const int fd = netutils_init_socket(&port, 0, 1);
    unsigned short taken = port;
    EXPECT_EQ(netutils_init_socket(&taken, 0, 1), -1);
    close(fd);
}

TEST(Utils, HexMemdupAndStrsep) {
    const unsigned char bytes[3] = {0x0A, 0xBC, 0xFF};
    char* lower = utils_hex_lower(bytes, 3);
    EXPECT_STREQ(lower, "0abcff");
    free(lower);
    char buffer[7];
    EXPECT_EQ(utils_hex_upper(buffer, 7, bytes, 3), 7);
    EXPECT_STREQ(buffer, "0ABCFF");
    EXPECT_EQ(utils_hex_upper(buffer, 6, bytes, 3), -1);
    EXPECT_EQ(utils_hex_upper(buffer, 0, bytes, 0), -1);

    EXPECT_EQ(utils_memdup(nullptr, 3), nullptr);
    EXPECT_EQ(utils_memdup(bytes, 0), nullptr);
    void* copy = utils_memdup(bytes, 3);
    EXPECT_EQ(std::memcmp(copy, bytes, 3), 0);
    free(copy);

    char text[] = "a\r\nb\r\n\r\nc";
    char* cursor = text;
    EXPECT_STREQ(utils_strsep(&cursor, "\r\n"), "a");
    EXPECT_STREQ(utils_strsep(&cursor, "\r\n"), "b");
    EXPECT_STREQ(utils_strsep(&cursor, "\r\n"), "");
    EXPECT_STREQ(utils_strsep(&cursor, "\r\n"), "c");
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(utils_strsep(&cursor, "\r\n"), nullptr);
}

}  // namespace
