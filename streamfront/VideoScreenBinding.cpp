// Skylo's call into the mirroring receiver and player.
#include "streamfront/VideoScreen.h"

#include "receiver/VideoScreen.h"

namespace streamfront {

void VideoScreenStart(const std::string& service_name, const std::array<std::uint8_t, 6>& hardware_address,
                      int width, int height, AllowCallback on_allow, NameCallback on_name,
                      const std::u16string& key_text) {
    receiver::VideoScreenStart(service_name, hardware_address.data(), width, height, std::move(on_allow),
                               std::move(on_name), key_text);
}

}  // namespace streamfront
