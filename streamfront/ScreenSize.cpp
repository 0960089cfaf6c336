#include "streamfront/ScreenSize.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <vector>

#include "platform/displays/Displays.h"

namespace streamfront {

namespace {

QRect BoundsOf(const platform::displays::Monitor& monitor) {
    return {monitor.bounds.left, monitor.bounds.top, monitor.bounds.right - monitor.bounds.left,
            monitor.bounds.bottom - monitor.bounds.top};
}

// No window system monitors (offscreen): what the form framework reports.
QRect FrameworkPrimaryBounds() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return {screen->geometry().topLeft(), screen->size() * screen->devicePixelRatio()};
}

QSize Capped(QSize size) {
    return {std::min(size.width(), 1920), std::min(size.height(), 1080)};
}

}  // namespace

QRect PrimaryDisplayBounds() {
    for (const platform::displays::Monitor& monitor : platform::displays::EnumerateMonitors()) {
        if (monitor.primary)
            return BoundsOf(monitor);
    }
    return FrameworkPrimaryBounds();
}

QSize CappedScreenSize() {
    return Capped(PrimaryDisplayBounds().size());
}

QSize CappedFirstMonitorSize() {
    const std::vector<platform::displays::Monitor> monitors = platform::displays::EnumerateMonitors();
    return Capped(monitors.empty() ? FrameworkPrimaryBounds().size() : BoundsOf(monitors.front()).size());
}

}  // namespace streamfront
