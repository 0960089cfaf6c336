#pragma once
// The 128-byte EDID 1.4 block of the monitor on connector 0.

#include <array>
#include <cstdint>

namespace vmonitor {

extern const std::array<std::uint8_t, 128> EdidBlock;

}  // namespace vmonitor
