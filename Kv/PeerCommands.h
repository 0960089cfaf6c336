#pragma once
// What the navigation bar sends to Skylo and QorRoom, and the names under which their windows are found
// (bus endpoints for messages, X11 windows for placing them).

#include "platform/bus/Bus.h"

namespace kv {

inline constexpr const char* kSkyloFormClass = "FMTSkyloForm";
inline constexpr const char* kSkyloFormCaption = "SkyloForm";
inline constexpr const char* kRoomFormClass = "FMTRoomMainForm";
inline constexpr const char* kRoomFormCaption = "RoomMainForm";
// QorRoom's classroom browser, found by class alone.
inline constexpr const char* kMainBrowserFormClass = "FMTMainBrowserForm";

// WM_SKYLO_CMD
inline constexpr platform::bus::WPARAM SKYLO_CMD_QUERY_LIVE = 8;
// WM_COPYDATA to Skylo
inline constexpr platform::bus::WPARAM SKYLO_COPY_LIVE_START = 1;
inline constexpr platform::bus::WPARAM SKYLO_COPY_LIVE_STOP = 2;
inline constexpr platform::bus::WPARAM SKYLO_COPY_NEW_CODE = 7;
inline constexpr platform::bus::WPARAM SKYLO_COPY_LIVE_DEVICE = 9;
// WM_ROOM_CMD
inline constexpr platform::bus::WPARAM ROOM_CMD_SHOW = 100;
inline constexpr platform::bus::LPARAM ROOM_SHOW_CLASS = 1;

// Copy buffers of the commands, in bytes of UTF-16 text.
inline constexpr int kLiveStartBufferBytes = 8192;
inline constexpr int kDeviceNameBufferBytes = 1024;
// The longest wait for QorRoom's answer to ROOM_CMD_SHOW.
inline constexpr int kRoomShowTimeoutMs = 10000;

}  // namespace kv
