// Pictures of windows and window icons as bitmaps.
#include <algorithm>
#include <cstring>

#include "Common/Utils.h"

namespace common {

namespace {

QImage ToBitmap(const platform::x11::Image& image) {
    QImage bitmap(image.width, image.height, QImage::Format_ARGB32);
    for (int row = 0; row < image.height; ++row) {
        std::memcpy(bitmap.scanLine(row), image.pixels.data() + static_cast<std::size_t>(row) * image.width,
                    static_cast<std::size_t>(image.width) * sizeof(std::uint32_t));
    }
    return bitmap;
}

// A frame-sized black bitmap with the window's own area copied to its top left, as the system's window
// printing leaves it; null when the window does not exist.
QImage FramePicture(WindowId window) {
    const std::optional<platform::x11::WindowInfo> info = platform::x11::Describe(window);
    if (!info || info->frame.width() <= 0 || info->frame.height() <= 0) {
        return QImage();
    }
    QImage bitmap(info->frame.width(), info->frame.height(), QImage::Format_ARGB32);
    bitmap.fill(Qt::black);
    const platform::x11::Image contents = platform::x11::CaptureWindow(window);
    const int width = std::min(contents.width, bitmap.width());
    const int height = std::min(contents.height, bitmap.height());
    for (int row = 0; row < height; ++row) {
        std::memcpy(bitmap.scanLine(row),
                    contents.pixels.data() + static_cast<std::size_t>(row) * contents.width,
                    static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    }
    return bitmap;
}

}  // namespace

QImage CaptureWindow(WindowId window) {
    return FramePicture(window);
}

QImage CaptureWindowScaled(WindowId window, int width, int height) {
    if (width <= 0 || height <= 0) {
        return QImage();
    }
    const QImage captured = FramePicture(window);
    if (captured.width() == width && captured.height() == height) {
        return captured;
    }
    if (captured.isNull()) {
        QImage black(width, height, QImage::Format_ARGB32);
        black.fill(Qt::black);
        return black;
    }
    return captured.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage IconToBitmap(const platform::x11::Image& icon) {
    return icon.empty() ? QImage() : ToBitmap(icon);
}

}  // namespace common
