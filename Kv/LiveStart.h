#pragma once
// The text commands of a screen recording: the live-start request, and sending a text through a copy
// buffer of fixed size.

#include <QString>

#include "platform/bus/Bus.h"

namespace kv {

struct LiveStartRequest {
    QString Dir;
    int MonitorWidth = 0;   // physical pixels of the recorded display
    int MonitorHeight = 0;
    int Mic = 0;
    QString Device;
};

// The twelve members in their fixed order, every value a JSON string (numbers in decimal); the picture
// at most 1920 x 1080.
QString LiveStartJson(const LiveStartRequest& request);

// Sends text as WM_COPYDATA (dwData IPC_COPYDATA_TAG) with the usual 300 ms, unless it does not fit a
// zero-filled buffer of buffer_bytes with its terminator: such a text is logged and not sent (never cut).
// True when it was sent.
bool SendCopyText(platform::bus::HWND window, platform::bus::WPARAM command, const QString& text,
                  int buffer_bytes);

}  // namespace kv
