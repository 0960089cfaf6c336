#pragma once
// Windows virtual-key codes, as the programs name keys, and the X keysym each one stands for.

#include <cstdint>

namespace platform::x11 {

inline constexpr std::uint8_t VK_BACK = 0x08;
inline constexpr std::uint8_t VK_TAB = 0x09;
inline constexpr std::uint8_t VK_RETURN = 0x0D;
inline constexpr std::uint8_t VK_SHIFT = 0x10;
inline constexpr std::uint8_t VK_CONTROL = 0x11;
inline constexpr std::uint8_t VK_MENU = 0x12;
inline constexpr std::uint8_t VK_ESCAPE = 0x1B;
inline constexpr std::uint8_t VK_SPACE = 0x20;
inline constexpr std::uint8_t VK_PRIOR = 0x21;  // Page Up
inline constexpr std::uint8_t VK_NEXT = 0x22;   // Page Down
inline constexpr std::uint8_t VK_END = 0x23;
inline constexpr std::uint8_t VK_HOME = 0x24;
inline constexpr std::uint8_t VK_LEFT = 0x25;
inline constexpr std::uint8_t VK_UP = 0x26;
inline constexpr std::uint8_t VK_RIGHT = 0x27;
inline constexpr std::uint8_t VK_DOWN = 0x28;
inline constexpr std::uint8_t VK_DELETE = 0x2E;
inline constexpr std::uint8_t VK_F1 = 0x70;  // VK_F1 + n - 1 is Fn, up to F24
inline constexpr std::uint8_t VK_F5 = 0x74;

// The keysym of a virtual key ('0'..'9' and 'A'..'Z' are the digit and lower-case letter keys); 0 for a
// code with no key here.
std::uint32_t KeysymOfVirtualKey(std::uint8_t virtual_key);

}  // namespace platform::x11
