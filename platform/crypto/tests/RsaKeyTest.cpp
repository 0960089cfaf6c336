#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/crypto/Crypto.h"
#include "platform/crypto/tests/Base64Text.h"
#include "tests/support/ScratchFolder.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

using crypto_testing::Base64Text;
using crypto_testing::Unbase64;

// The key and the openssl tool's view of it, shared by the cases: generating a key takes a while.
class RsaKeyTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<ScratchFolder>("rsakey-test");
        folder_ = scratch_->path();
        ASSERT_EQ(Tool("genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out key.pem"), 0);
        ASSERT_EQ(Tool("pkey -in key.pem -pubout -out public.pem"), 0);
        multi_line_pem_ = ReadFile(folder_ / "key.pem");
        const size_t body = multi_line_pem_.find('\n') + 1;
        const size_t footer = multi_line_pem_.find("-----END");
        std::string one_line = multi_line_pem_.substr(0, body - 1);
        for (char c : multi_line_pem_.substr(body, footer - body)) {
            if (c != '\n') {
                one_line.push_back(c);
            }
        }
        one_line_pem_ = one_line + multi_line_pem_.substr(footer);
    }
    static void TearDownTestSuite() { scratch_.reset(); }

    static int Tool(const std::string& arguments) {
        const std::string command = "cd '" + folder_.string() + "' && openssl " + arguments + " >/dev/null 2>&1";
        return std::system(command.c_str());
    }

    // Wraps bytes with the public key as the sender does (OAEP, SHA-1).
    static std::string Wrap(const std::string& key) {
        WriteFile(folder_ / "plain.bin", key);
        EXPECT_EQ(Tool("pkeyutl -encrypt -pubin -inkey public.pem -pkeyopt rsa_padding_mode:oaep "
                       "-pkeyopt rsa_oaep_md:sha1 -in plain.bin -out wrapped.bin"),
                  0);
        return Base64Text(ReadFile(folder_ / "wrapped.bin"));
    }

    static inline std::unique_ptr<ScratchFolder> scratch_;
    static inline std::filesystem::path folder_;
    static inline std::string multi_line_pem_;
    static inline std::string one_line_pem_;
};

TEST_F(RsaKeyTest, AppleResponseIsVerifiedByTheToolForBothPemForms) {
    const std::string challenge = "0123456789abcdef";
    const unsigned char local_address[4] = {192, 168, 1, 20};
    const unsigned char hardware_address[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    std::vector<std::string> answers;
    for (const std::string& pem : {multi_line_pem_, one_line_pem_}) {
        rsakey_t* key = rsakey_init_pem(pem.c_str());
        ASSERT_NE(key, nullptr);
        char response[512];
        const int length = rsakey_sign(key, response, sizeof response, Base64Text(challenge).c_str(),
                                       local_address, 4, hardware_address, 6);
        rsakey_destroy(key);
        ASSERT_GT(length, 0);
        EXPECT_EQ(std::string(response).find('='), std::string::npos);
        answers.push_back(response);
    }
    EXPECT_EQ(answers[0], answers[1]);

    WriteFile(folder_ / "signature.bin", Unbase64(answers[0]));
    ASSERT_EQ(Tool("pkeyutl -verifyrecover -pubin -inkey public.pem -pkeyopt rsa_padding_mode:pkcs1 "
                   "-in signature.bin -out recovered.bin"),
              0);
    std::string expected = challenge + std::string(reinterpret_cast<const char*>(local_address), 4) +
                           std::string(reinterpret_cast<const char*>(hardware_address), 6);
    expected.resize(32, '\0');
    EXPECT_EQ(ReadFile(folder_ / "recovered.bin"), expected);
}

TEST_F(RsaKeyTest, UnwrapsAKeyAndReportsALongerOneWithoutOverrunningTheBuffer) {
    for (const std::string& pem : {multi_line_pem_, one_line_pem_}) {
        rsakey_t* key = rsakey_init_pem(pem.c_str());
        ASSERT_NE(key, nullptr);
        unsigned char buffer[32];
        std::memset(buffer, 0xEE, sizeof buffer);
        const std::string aes_key = "KKKKKKKKKKKKKKKK";
        EXPECT_EQ(rsakey_decrypt(key, buffer, 16, Wrap(aes_key).c_str()), 16);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 16), aes_key);

        std::memset(buffer, 0xEE, sizeof buffer);
        EXPECT_EQ(rsakey_decrypt(key, buffer, 16, Wrap(std::string(24, 'L')).c_str()), 24);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 16), std::string(16, 'L'));
        for (size_t i = 16; i < sizeof buffer; i++) {
            EXPECT_EQ(buffer[i], 0xEE) << i;
        }
        EXPECT_EQ(rsakey_decrypt(key, buffer, 16, "AAAA"), -1);

        std::memset(buffer, 0xEE, sizeof buffer);
        EXPECT_EQ(rsakey_parseiv(key, buffer, 16, Base64Text(std::string(20, 'V')).c_str()), 20);
        EXPECT_EQ(buffer[16], 0xEE);
        rsakey_destroy(key);
    }
}

TEST_F(RsaKeyTest, TextsThatAreNoRsaKeyDoNotParse) {
    for (const std::string& text : {std::string(""), std::string("-----BEGIN RSA PRIVATE KEY-----"),
                                    std::string("-----BEGIN RSA PRIVATE KEY-----AAAA-----END RSA PRIVATE KEY-----"),
                                    ReadFile(folder_ / "public.pem")}) {
        EXPECT_EQ(rsakey_init_pem(text.c_str()), nullptr) << text;
    }
}

TEST_F(RsaKeyTest, GeneratedKeyIsOneLineAndReadByTheTool) {
    char* pem = rsakey_generate_pem();
    ASSERT_NE(pem, nullptr);
    const std::string text(pem);
    free(pem);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.rfind("-----BEGIN RSA PRIVATE KEY-----", 0), 0u);
    rsakey_t* key = rsakey_init_pem(text.c_str());
    EXPECT_NE(key, nullptr);
    rsakey_destroy(key);

    // The tool wants its Base64 in lines of 64.
    const size_t begin = text.find("-----", 5) + 5;
    const size_t end = text.find("-----END");
    std::string lines = text.substr(0, begin) + "\n";
    for (size_t at = begin; at < end; at += 64) {
        lines += text.substr(at, std::min<size_t>(64, end - at)) + "\n";
    }
    lines += text.substr(end) + "\n";
    WriteFile(folder_ / "made.pem", lines);
    EXPECT_EQ(Tool("rsa -check -noout -in made.pem"), 0);
}

}  // namespace
