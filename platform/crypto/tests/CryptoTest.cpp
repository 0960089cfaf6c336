#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/crypto/Crypto.h"

namespace {

std::vector<unsigned char> Hex(const std::string& text) {
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

std::string ToHex(const unsigned char* bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; i++) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}

const std::string kAesKey = "2b7e151628aed2a6abf7158809cf4f3c";

TEST(AesCtr, MatchesTheStandardVectorAndCarriesStateAcrossCalls) {
    rcrypto_aes_key schedule;
    ASSERT_EQ(rcrypto_AES_set_encrypt_key(Hex(kAesKey).data(), 128, &schedule), 0);

    // NIST SP 800-38A F.5.1, first block.
    auto counter = Hex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    unsigned char keystream[16] = {0};
    unsigned int position = 0;
    auto block = Hex("6bc1bee22e409f96e93d7e117393172a");
    new_AES_ctr128_encrypt(block.data(), block.data(), block.size(), &schedule, counter.data(), keystream, &position);
    EXPECT_EQ(ToHex(block.data(), block.size()), "874d6191b620e3261bef6864990db6ce");

    std::vector<unsigned char> plain(132);
    for (size_t i = 0; i < plain.size(); i++) {
        plain[i] = static_cast<unsigned char>(i * 7 + 1);
    }
    std::vector<unsigned char> whole(plain.size());
    auto counter_whole = Hex("00112233445566778899aabbccddeeff");
    unsigned char keystream_whole[16] = {0};
    unsigned int position_whole = 0;
    new_AES_ctr128_encrypt(plain.data(), whole.data(), plain.size(), &schedule, counter_whole.data(), keystream_whole,
                           &position_whole);

    std::vector<unsigned char> pieces(plain.begin(), plain.end());
    auto counter_pieces = Hex("00112233445566778899aabbccddeeff");
    unsigned char keystream_pieces[16] = {0};
    unsigned int position_pieces = 0;
    size_t offset = 0;
    for (size_t length : {5u, 27u, 100u}) {
        new_AES_ctr128_encrypt(pieces.data() + offset, pieces.data() + offset, length, &schedule,
                               counter_pieces.data(), keystream_pieces, &position_pieces);
        offset += length;
    }
    EXPECT_EQ(pieces, whole);
    EXPECT_EQ(position_pieces, position_whole);
}

TEST(AesCbc, DecryptsTheStandardVectorWithoutPaddingAndChainsAcrossCalls) {
    // NIST SP 800-38A F.2.2.
    auto cipher = Hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");
    aes_cbc_context context;
    AES_set_key(&context, Hex(kAesKey).data(), Hex("000102030405060708090a0b0c0d0e0f").data(), AES_MODE_128);
    AES_convert_key(&context);
    std::vector<unsigned char> plain(cipher.size());
    AES_cbc_decrypt(&context, cipher.data(), plain.data(), 16);
    AES_cbc_decrypt(&context, cipher.data() + 16, plain.data() + 16, 16);
    EXPECT_EQ(ToHex(plain.data(), plain.size()), "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
}

TEST(Digests, Md5AndSha512KnownAnswers) {
    rcrypto_md5_ctx md5;
    unsigned char md5_digest[16];
    rcrypto_MD5_Init(&md5);
    rcrypto_MD5_Update(&md5, "a", 1);
    rcrypto_MD5_Update(&md5, "bc", 2);
    rcrypto_MD5_Final(md5_digest, &md5);
    EXPECT_EQ(ToHex(md5_digest, 16), "900150983cd24fb0d6963f7d28e17f72");

    sha512_context sha;
    unsigned char sha_digest[64];
    sha512_init(&sha);
    sha512_update(&sha, reinterpret_cast<const unsigned char*>("abc"), 3);
    sha512_final(&sha, sha_digest);
    EXPECT_EQ(ToHex(sha_digest, 64),
              "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
              "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
}

TEST(Curve25519, Rfc7748KeysAndSharedSecret) {
    auto alice = Hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    auto bob_public = Hex("de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    unsigned char out[32];
    curve25519_donna(out, alice.data(), nullptr);
    EXPECT_EQ(ToHex(out, 32), "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    curve25519_donna(out, alice.data(), bob_public.data());
    EXPECT_EQ(ToHex(out, 32), "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742");
}

TEST(Curve25519, LowOrderPeerKeyGivesZeroBytes) {
    auto alice = Hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    for (const std::string& peer : {std::string(64, '0'), "01" + std::string(62, '0')}) {
        unsigned char out[32];
        std::memset(out, 0xAA, sizeof out);
        curve25519_donna(out, alice.data(), Hex(peer).data());
        EXPECT_EQ(ToHex(out, 32), std::string(64, '0')) << peer;
    }
}

TEST(Ed25519, Rfc8032FirstVectorAndAFlippedBitFails) {
    auto seed = Hex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
    unsigned char public_key[32];
    unsigned char private_key[64];
    ed25519_create_keypair(public_key, private_key, seed.data());
    EXPECT_EQ(ToHex(public_key, 32), "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    unsigned char signature[64];
    ed25519_sign(signature, nullptr, 0, public_key, private_key);
    EXPECT_EQ(ToHex(signature, 64),
              "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46b"
              "d25bf5f0595bbe24655141438e7a100b");
    EXPECT_NE(ed25519_verify(signature, nullptr, 0, public_key), 0);
    signature[10] ^= 0x04;
    EXPECT_EQ(ed25519_verify(signature, nullptr, 0, public_key), 0);

    unsigned char other_seed[32];
    unsigned char second_seed[32];
    ASSERT_EQ(ed25519_create_seed(other_seed), 0);
    ASSERT_EQ(ed25519_create_seed(second_seed), 0);
    EXPECT_NE(ToHex(other_seed, 32), ToHex(second_seed, 32));
}

TEST(Base64, WritesWithoutPaddingAndReadsEitherForm) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {{"", ""},          {"f", "Zg"},         {"fo", "Zm8"},       {"foo", "Zm9v"},
                          {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}};
    base64_t* base64 = base64_init(nullptr, 0, 0);
    ASSERT_NE(base64, nullptr);
    for (const Case& c : cases) {
        char text[16];
        EXPECT_EQ(base64_encode(base64, text, reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                static_cast<int>(c.bytes.size())),
                  static_cast<int>(c.text.size()));
        EXPECT_EQ(std::string(text), c.text);
        for (std::string input : {c.text, c.text + std::string((4 - c.text.size() % 4) % 4, '=')}) {
            unsigned char* bytes = nullptr;
            const int count = base64_decode(base64, &bytes, input.c_str(), static_cast<int>(input.size()));
            ASSERT_EQ(count, static_cast<int>(c.bytes.size())) << input;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(count)), c.bytes);
            free(bytes);
        }
    }
    for (const std::string bad : {"Z", "Zm9v!A", "Zm 9v"}) {
        unsigned char* bytes = nullptr;
        EXPECT_EQ(base64_decode(base64, &bytes, bad.c_str(), static_cast<int>(bad.size())), -1) << bad;
        EXPECT_EQ(bytes, nullptr);
    }
    base64_destroy(base64);
    EXPECT_EQ(base64_init("ABC", 0, 0), nullptr);
}

}  // namespace
