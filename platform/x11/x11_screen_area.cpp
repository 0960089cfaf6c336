// A rectangle of the screen through platform/capture's grabber: a new source's first picture comes at once.
#include "platform/capture/ScreenCapture.h"
#include "platform/log/Log.h"
#include "platform/x11/x11_window_system.h"

namespace platform::x11 {

Image X11WindowSystem::CaptureScreenArea(const Rect& area) {
    try {
        capture::ScreenSource source;
        const int watch = source.Watch(capture::Area{area.left, area.top, area.width(), area.height()});
        Image image;
        image.width = area.width();
        image.height = area.height();
        image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
        // BGRA bytes in memory are 0xAARRGGBB words on this little-endian screen; the screen has no alpha.
        auto* bytes = reinterpret_cast<std::uint8_t*>(image.pixels.data());
        if (source.Grab(watch, bytes, image.pixels.size() * 4) != capture::FrameResult::NewFrame) {
            return {};
        }
        for (std::uint32_t& pixel : image.pixels) {
            pixel |= 0xFF000000u;
        }
        return image;
    } catch (const capture::CaptureError& error) {
        log::Warning(std::string("x11: screen area cannot be read: ") + error.what());
        return {};
    }
}

}  // namespace platform::x11
