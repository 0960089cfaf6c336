// Stands in for the mirroring receiver until it is linked into Skylo.
#include <mutex>

#include "streamfront/VideoScreen.h"

namespace streamfront {

namespace {

std::mutex key_lock;
std::u16string key_text_kept;

}  // namespace

void VideoScreenStart(const std::string&, const std::array<std::uint8_t, 6>&, int, int, AllowCallback,
                      NameCallback, const std::u16string& key_text) {
    std::lock_guard lock(key_lock);
    key_text_kept = key_text;
}

}  // namespace streamfront
