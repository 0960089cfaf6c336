#pragma once
// What Kelvane's tests on a real X server share: the program-wide values a station form needs, and a look
// at the screen.

#include <QString>
#include <QTemporaryDir>
#include <cstdint>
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
