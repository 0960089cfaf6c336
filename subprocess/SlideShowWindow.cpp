#include "subprocess/SlideShowWindow.h"

#include <QString>

#include "Common/PresentationWindows.h"

namespace subprocess {

namespace x11 = platform::x11;

namespace {

// Class and title are read into buffers of 160 characters, the last one for the terminating zero.
constexpr qsizetype kNameBufferChars = 160;

QString FromBuffer(const std::string& text) {
    return QString::fromStdString(text).left(kNameBufferChars - 1);
}

}  // namespace

bool EnumSlideShowWindow(x11::WindowId window) {
    const std::optional<x11::WindowInfo> info = x11::Describe(window);
    if (!info || !info->visible || info->tool_window || info->cloaked)
        return false;
    const QString class_name = FromBuffer(info->class_name);
    const QString title = FromBuffer(info->title);
    if (title.isEmpty())
        return false;
    if (common::IsPptSlideShow(class_name, title))
        return true;
    return title.startsWith(common::WpsShowPrefix) && class_name == QStringLiteral("QWidget");
}

x11::WindowId FindSlideShowWindow() {
    for (const x11::WindowId window : x11::TopLevelWindows())
        if (EnumSlideShowWindow(window))
            return window;
    return 0;
}

}  // namespace subprocess
