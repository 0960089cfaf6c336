#pragma once
// A sender's side of pair-verify, on platform/crypto, for the services' tests.

#include <string>

#include "platform/crypto/Crypto.h"

namespace receiver_test {

class PairingPeer {
public:
    // A low-order peer sends the Curve25519 point 0 as its public key.
    explicit PairingPeer(bool low_order = false);

    std::string Step1Body() const;
    // Derives the session from the receiver's reply and checks its signature with the receiver's key.
    bool CheckReply(const std::string& reply, const unsigned char receiver_ed_public[32]);
    // The peer's encrypted signature; tampered flips one bit.
    std::string Step2Body(bool tampered);

    const unsigned char* shared_secret() const { return shared_; }

private:
    unsigned char curve_secret_[32] = {};
    unsigned char curve_public_[32] = {};
    unsigned char ed_public_[32] = {};
    unsigned char ed_private_[64] = {};
    unsigned char receiver_curve_[32] = {};
    unsigned char shared_[32] = {};
    rcrypto_aes_key schedule_{};
    unsigned char counter_[16] = {};
    unsigned char keystream_[16] = {};
    unsigned int position_ = 0;
};

// An HTTP request with a body; the test servers' other helper writes RTSP.
std::string HttpRequest(const std::string& method, const std::string& url, const std::string& body = "",
                        const std::string& content_type = "");
// The body of a response read by Client::ReadResponses.
std::string ResponseBody(const std::string& response);

}  // namespace receiver_test
