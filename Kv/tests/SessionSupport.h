#pragma once
// What Kelvane's tests on a real X server share: the program-wide values a station form needs, and a look
// at the screen.

#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Common/DisplayList.h"
#include "Common/Global.h"
#include "Common/SysConfig.h"
#include "platform/process/Process.h"
#include "platform/x11/Windows.h"

namespace kv::test {

// The shared pictures (from an empty folder), default settings, our process id and the session's displays.
inline void PrepareKelvaneGlobals(const QTemporaryDir& pictures) {
    common::LoadSharedBitmaps(pictures.path() + "/");
    common::SysConfig = std::make_unique<common::TSysConfig>();
    common::AppRunning = true;
    common::MyProcessID = platform::process::CurrentProcessId();
    common::RefreshDisplays(nullptr);  // TEACH1 and TEACH2 of the session
}

// The console display right of the two teaching ones (the session's screen must be 4800 wide), as in the
// classroom: the station form then covers two of three monitors, not the whole desktop, so the window
// manager stacks it as the normal window it is, below its bars and covers. True when it is there.
inline bool AddConsoleMonitor() {
    return std::system("xrandr --listmonitors | grep -q CONSOLE || "
                       "{ xrandr --setmonitor CONSOLE 1600/423x1080/286+3200+0 none && openbox --reconfigure; }") == 0;
}

// Whether more than half of the image's pixels have the colour (0xRRGGBB).
inline bool MostlyOfColour(const platform::x11::Image& image, std::uint32_t rgb) {
    if (image.empty()) {
        return false;
    }
    std::size_t matching = 0;
    for (std::uint32_t pixel : image.pixels) {
        matching += (pixel & 0xFFFFFFu) == rgb ? 1 : 0;
    }
    return matching * 2 > image.pixels.size();
}

}  // namespace kv::test
