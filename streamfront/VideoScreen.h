#pragma once
// Skylo's one call into the mirroring receiver and player: builds them when none runs and takes over the
// projection code either way. Throws "init plist failed" when the receiver cannot be built.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace streamfront {

using AllowCallback = std::function<bool(std::u16string_view client_address)>;
using NameCallback = std::function<std::u16string(std::u16string_view client_address)>;

using VideoScreenStartFunction =
    std::function<void(const std::string& service_name, const std::array<std::uint8_t, 6>& hardware_address,
                       int width, int height, AllowCallback on_allow, NameCallback on_name,
                       const std::u16string& key_text)>;

// receiver::VideoScreenStart: the receiver and its player, built once; later calls change only the code.
void VideoScreenStart(const std::string& service_name, const std::array<std::uint8_t, 6>& hardware_address,
                      int width, int height, AllowCallback on_allow, NameCallback on_name,
                      const std::u16string& key_text);

}  // namespace streamfront
