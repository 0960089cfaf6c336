#pragma once
// The receiver's RSA private key: the setting file "receiver-key.pem" in the user's settings folder, one
// line of PEM, made on first use. Never logged.

#include <optional>
#include <string>

namespace receiver {

// Nothing when the file is refused (not ours, readable by others) or cannot be made; the reason is logged.
std::optional<std::string> LoadReceiverKeyPem();

}  // namespace receiver
