#pragma once
// A RAOP server on a free port with recording callbacks, an RTSP client's requests, and the key's tool view.

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "AudioEncoders.h"
#include "HttpServerFixture.h"
#include "platform/crypto/tests/Base64Text.h"
#include "receiver/raop.h"

namespace receiver_test {

// What the slots saw; the last raop_connection the server offered, for its key fields.
struct RaopCalls {
    std::mutex mutex;
    std::vector<std::string> log;
    std::vector<raop_connection_t*> connections;
    std::vector<Bytes> frames;
    std::vector<std::string> mirror_keys;  // hex key + " " + hex IV
    std::vector<std::string> fmtps;
    int mirror_stops = 0;
    int codec_units = 0;
    int rtp_packets = 0;
    void Add(const std::string& line);
    std::vector<std::string> Log();
};

ReceiverCallbacks RaopCallbacks(RaopCalls* calls);

// One key per test program: making RSA keys takes a while.
const std::string& RaopKeyPem();
// The key's public half as PEM in a file the openssl tool reads.
std::filesystem::path RaopPublicKeyFile();

class RaopServer {
public:
    explicit RaopServer(const char* password = nullptr);
    ~RaopServer();
    RaopServer(const RaopServer&) = delete;
    RaopServer& operator=(const RaopServer&) = delete;

    unsigned short port() const { return port_; }
    RaopCalls& calls() { return calls_; }
    raop_connection_t* LastConnection();

private:
    RaopCalls calls_;
    raop_server_t* raop_ = nullptr;
    unsigned short port_ = 0;
};

using Headers = std::vector<std::pair<std::string, std::string>>;
std::string Rtsp(const std::string& method, const std::string& url, int cseq, const Headers& headers = {},
                 const std::string& body = "");
// A header's value in a response, or "".
std::string HeaderValue(const std::string& response, const std::string& name);
std::string Hex(const unsigned char* bytes, size_t count);
using crypto_testing::Base64Text;
using crypto_testing::Unbase64;
// The keys of a binary property list's top dictionary, in order.
std::vector<std::string> PlistKeys(const std::string& bin);
// An unsigned item of the top dictionary or of the first "streams" element.
long PlistNumber(const std::string& bin, const std::string& key, bool in_first_stream = false);
std::string XmlToBin(const std::string& xml);

extern const char kRaopHardwareAddress[6];

}  // namespace receiver_test
