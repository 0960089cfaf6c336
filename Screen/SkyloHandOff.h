#pragma once
// What the group-screen server sends to Skylo's main window: the window's class and caption, the command
// numbers Skylo answers, and the two kinds of send (a text by copy data, a bare command). Each text send
// builds its own UTF-16 payload, so concurrent senders share no buffer.

#include <optional>

#include <QString>

#include "platform/bus/Bus.h"

namespace screen {

inline constexpr const char* kSkyloFormClass = "FMTSkyloForm";
inline constexpr const char* kSkyloFormCaption = "SkyloForm";

// wParam of the copy-data texts and WM_SKYLO_CMD commands the server sends.
inline constexpr platform::bus::WPARAM SKYLO_COPY_ALLOW_LIST = 4;
inline constexpr platform::bus::WPARAM SKYLO_COPY_PUSH_TARGETS = 6;
inline constexpr platform::bus::WPARAM SKYLO_CMD_PUSH_CLEAR = 7;
inline constexpr platform::bus::WPARAM SKYLO_COPY_CHECK_CODE = 8;

inline constexpr int kSkyloAllowListTimeoutMs = 3000;
inline constexpr int kSkyloTimeoutMs = 300;

// Skylo was built around a 1 MiB text buffer: no hand-off carries more UTF-16 code units than that holds.
inline constexpr qsizetype kSkyloTextMaxCodeUnits = 1024 * 1024 / 2;

// Skylo's main window by class and caption, or by class alone; kNoWindow while Skylo is not running.
platform::bus::HWND FindSkyloForm();
platform::bus::HWND FindSkyloFormAnyCaption();

// WM_COPYDATA with dwData IPC_COPYDATA_TAG and the text as UTF-16 without a terminator. Nothing is sent for
// a text longer than kSkyloTextMaxCodeUnits. nullopt: not sent, or no answer within timeout_ms.
std::optional<platform::bus::LRESULT> SendSkyloText(platform::bus::HWND skylo, platform::bus::WPARAM command,
                                                    const QString& text, int timeout_ms);
// WM_SKYLO_CMD with the command in wParam and lParam 0.
std::optional<platform::bus::LRESULT> SendSkyloCommand(platform::bus::HWND skylo,
                                                       platform::bus::WPARAM command, int timeout_ms);

}  // namespace screen
