#pragma once
// Messages the bus test peer understands; shared by the peer and the tests that drive it.

#include <cstdint>
#include <span>

#include "platform/bus/Bus.h"

namespace bus_test {

using platform::bus::UINT;

// Returns wParam + lParam.
inline constexpr UINT kMsgAdd = 0x0401;
// Sleeps lParam milliseconds, then returns wParam.
inline constexpr UINT kMsgSleep = 0x0402;
// Sends kMsgAdd(lParam, 1) to the endpoint wParam and returns its answer + 1000 (-1 for no answer).
inline constexpr UINT kMsgCallBack = 0x0403;
// Returns how many posts of message wParam arrived.
inline constexpr UINT kMsgCountOf = 0x0404;
// Sends the Chinese sample text as copy data (wParam 7, dwData 12) to the endpoint wParam; returns its
// answer.
inline constexpr UINT kMsgSendText = 0x0405;
// Sets the caption to "Renamed"; returns 1.
inline constexpr UINT kMsgRename = 0x0406;
// Posted: the peer leaves its loop and exits normally.
inline constexpr UINT kMsgQuit = 0x0407;

// Copy data with wParam kCopyRegister registers the UTF-16 name it carries and returns the number.
inline constexpr platform::bus::WPARAM kCopyRegister = 1;
// Any other copy data returns FNV-1a of the bytes in 31 bits when dwData is 12, else -1.
inline std::int64_t Fingerprint(std::span<const std::uint8_t> bytes) {
    std::uint32_t hash = 2166136261u;
    for (const std::uint8_t byte : bytes) {
        hash = (hash ^ byte) * 16777619u;
    }
    return static_cast<std::int64_t>(hash & 0x7FFFFFFFu);
}

inline constexpr char16_t kChineseSample[] = u"您已经起动了本程序!提醒：禁止多次运行。";

}  // namespace bus_test
