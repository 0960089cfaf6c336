#include "platform/crypto/tests/Base64Text.h"

#include <cstdlib>

#include "platform/crypto/Crypto.h"

namespace crypto_testing {

std::string Base64Text(const std::string& bytes, bool padded) {
    base64_t* base64 = base64_init(nullptr, 0, 0);
    std::string text(bytes.size() / 3 * 4 + 5, '\0');
    const int length =
        base64_encode(base64, text.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      static_cast<int>(bytes.size()));
    base64_destroy(base64);
    text.resize(static_cast<size_t>(length));
    while (padded && text.size() % 4 != 0) {
        text += "=";
    }
    return text;
}

std::string Unbase64(const std::string& text) {
    base64_t* base64 = base64_init(nullptr, 0, 0);
    unsigned char* bytes = nullptr;
    const int count = base64_decode(base64, &bytes, text.c_str(), static_cast<int>(text.size()));
    base64_destroy(base64);
    std::string result =
        count > 0 ? std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(count)) : "";
    free(bytes);
    return result;
}

}  // namespace crypto_testing
