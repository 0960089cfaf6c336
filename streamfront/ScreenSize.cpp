#include "streamfront/ScreenSize.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/displays/Displays.h"

namespace streamfront {

namespace {

QSize PrimarySize() {
    for (const platform::displays::Monitor& monitor : platform::displays::EnumerateMonitors()) {
        if (monitor.primary)
            return {monitor.bounds.right - monitor.bounds.left, monitor.bounds.bottom - monitor.bounds.top};
    }
    // No window system monitors (offscreen): what the form framework reports.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() * screen->devicePixelRatio() : QSize();
}

}  // namespace

QSize CappedScreenSize() {
    const QSize size = PrimarySize();
    return {std::min(size.width(), 1920), std::min(size.height(), 1080)};
}

}  // namespace streamfront
