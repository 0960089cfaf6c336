#include "PairingPeer.h"

#include <cstring>

namespace receiver_test {
namespace {

void Derive(const char* label, const unsigned char secret[32], unsigned char out[16]) {
    sha512_context context;
    unsigned char digest[64];
    sha512_init(&context);
    sha512_update(&context, reinterpret_cast<const unsigned char*>(label), std::strlen(label));
    sha512_update(&context, secret, 32);
    sha512_final(&context, digest);
    std::memcpy(out, digest, 16);
}

}  // namespace

PairingPeer::PairingPeer(bool low_order) {
    unsigned char seed[32];
    ed25519_create_seed(seed);
    ed25519_create_keypair(ed_public_, ed_private_, seed);
    ed25519_create_seed(curve_secret_);
    if (!low_order) {
        curve25519_donna(curve_public_, curve_secret_, nullptr);
    }
}

std::string PairingPeer::Step1Body() const {
    std::string body("\x01\x00\x00\x00", 4);
    body.append(reinterpret_cast<const char*>(curve_public_), 32);
    body.append(reinterpret_cast<const char*>(ed_public_), 32);
    return body;
}

bool PairingPeer::CheckReply(const std::string& reply, const unsigned char receiver_ed_public[32]) {
    if (reply.size() != 96) {
        return false;
    }
    std::memcpy(receiver_curve_, reply.data(), 32);
    curve25519_donna(shared_, curve_secret_, receiver_curve_);
    unsigned char key[16];
    Derive("Pair-Verify-AES-Key", shared_, key);
    Derive("Pair-Verify-AES-IV", shared_, counter_);
    rcrypto_AES_set_encrypt_key(key, 128, &schedule_);
    unsigned char signature[64];
    std::memcpy(signature, reply.data() + 32, 64);
    new_AES_ctr128_encrypt(signature, signature, 64, &schedule_, counter_, keystream_, &position_);
    unsigned char message[64];
    std::memcpy(message, receiver_curve_, 32);
    std::memcpy(message + 32, curve_public_, 32);
    return ed25519_verify(signature, message, 64, receiver_ed_public) != 0;
}

std::string PairingPeer::Step2Body(bool tampered) {
    unsigned char message[64];
    std::memcpy(message, curve_public_, 32);
    std::memcpy(message + 32, receiver_curve_, 32);
    unsigned char signature[64];
    ed25519_sign(signature, message, 64, ed_public_, ed_private_);
    if (tampered) {
        signature[5] ^= 0x10;
    }
    new_AES_ctr128_encrypt(signature, signature, 64, &schedule_, counter_, keystream_, &position_);
    std::string body(4, '\0');
    body.append(reinterpret_cast<const char*>(signature), 64);
    return body;
}

std::string HttpRequest(const std::string& method, const std::string& url, const std::string& body,
                        const std::string& content_type) {
    std::string text = method + " " + url + " HTTP/1.1\r\n";
    if (!content_type.empty()) {
        text += "Content-Type: " + content_type + "\r\n";
    }
    if (!body.empty()) {
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    return text + "\r\n" + body;
}

std::string ResponseBody(const std::string& response) {
    const size_t head_end = response.find("\r\n\r\n");
    return head_end == std::string::npos ? "" : response.substr(head_end + 4);
}

}  // namespace receiver_test
