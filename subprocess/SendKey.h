#pragma once
// A key press into a window of another program, as the page turns a slide show.

#include <cstdint>

#include "platform/x11/Windows.h"

namespace subprocess {

// Activates the window, waits 200 ms, presses key (and key2 when not 0), handles events once, waits 200 ms,
// releases key then key2, handles events once. Keys go to whichever window has the focus, so nothing is
// pressed unless the window did become the active one.
void SendKeyToWindow(platform::x11::WindowId window, std::uint8_t key, std::uint8_t key2);

}  // namespace subprocess
