#include "receiver/ReceiverKey.h"

#include <cstdlib>

#include "platform/crypto/Crypto.h"
#include "platform/log/Log.h"
#include "platform/paths/PrivateFile.h"

namespace receiver {

std::optional<std::string> LoadReceiverKeyPem() {
    namespace paths = platform::paths;
    using platform::log::Level;
    const std::optional<std::string> folder = paths::UserConfigDir();
    if (!folder) {
        platform::log::Write(Level::Error, "receiver key: no settings folder");
        return std::nullopt;
    }
    const std::string path = *folder + "/receiver-key.pem";
    std::string pem;
    switch (paths::ReadPrivateFile(path, pem)) {
    case paths::PrivateRead::Ok:
        while (!pem.empty() && (pem.back() == '\n' || pem.back() == '\r')) {
            pem.pop_back();
        }
        return pem;
    case paths::PrivateRead::Refused:
        platform::log::Writef(Level::Error, "receiver key: %s is not a private file of ours", path.c_str());
        return std::nullopt;
    case paths::PrivateRead::Missing:
        break;
    }
    char* made = rsakey_generate_pem();
    if (!made) {
        platform::log::Write(Level::Error, "receiver key: cannot make a key");
        return std::nullopt;
    }
    pem = made;
    std::free(made);
    if (!paths::WritePrivateFile(path, pem + "\n")) {
        platform::log::Writef(Level::Error, "receiver key: cannot write %s", path.c_str());
        return std::nullopt;
    }
    return pem;
}

}  // namespace receiver
