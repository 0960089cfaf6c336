#pragma once
// The numbers of Skylo's command channel, fixed by its senders: WM_SKYLO_CMD with a command in wParam and
// an integer in lParam, and WM_COPYDATA with a command in wParam and a text payload.

#include <cstdint>

namespace streamfront {

inline constexpr std::uint32_t WM_COPYDATA = 74;
inline constexpr std::uint32_t WM_SKYLO_CMD = 1124;  // WM_USER + 100

enum SkyloCmd : std::uintptr_t {
    SKYLO_CMD_PROJECTION_STATUS = 1,
    SKYLO_CMD_INTERNAL_LIVE = 2,
    SKYLO_CMD_PUSH_CLEAR = 7,
    SKYLO_CMD_QUERY_LIVE = 8,
};

enum SkyloCopy : std::uintptr_t {
    SKYLO_COPY_LIVE_START = 1,
    SKYLO_COPY_LIVE_STOP = 2,
    SKYLO_COPY_LIVE_VOLUME = 3,
    SKYLO_COPY_ALLOW_LIST = 4,
    SKYLO_COPY_RECEIVER_NAME = 5,
    SKYLO_COPY_PUSH_TARGETS = 6,
    SKYLO_COPY_NEW_CODE = 7,
    SKYLO_COPY_CHECK_CODE = 8,
    SKYLO_COPY_LIVE_DEVICE = 9,
};

// The main form's endpoint, which other programs look for.
inline constexpr const char* kSkyloFormClass = "FMTSkyloForm";
inline constexpr const char* kSkyloFormCaption = "SkyloForm";

}  // namespace streamfront
