#pragma once
// Base64 through the crypto layer's own coder, for tests that build or read what senders exchange.
#include <string>

namespace crypto_testing {

// Without "=" as the coder writes it; padded adds them up to a multiple of four.
std::string Base64Text(const std::string& bytes, bool padded = false);
// "" when the text does not decode.
std::string Unbase64(const std::string& text);

}  // namespace crypto_testing
