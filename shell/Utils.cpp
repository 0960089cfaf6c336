#include "shell/Utils.h"

#include <QCoreApplication>
#include <QWidget>

#include <filesystem>
#include <thread>
#include <vector>

#include "platform/x11/Windows.h"
#include "shell/DisplayList.h"

namespace shell {

namespace {

namespace fs = std::filesystem;
namespace x11 = platform::x11;

constexpr int MAX_CAPTURE_WIDTH = 1920;
// A hidden window leaves the screen once the window manager has let it go; past this the copy goes on.
constexpr auto HIDE_TIME = std::chrono::milliseconds(500);

std::chrono::milliseconds capture_pause{500};

void EmptyFolder(const fs::path& folder) {
    std::error_code error;
    // A read-only folder's entries cannot be removed until it is writable.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(*it);
    }
    for (const fs::directory_entry& entry : entries) {
        const fs::file_status status = entry.symlink_status(error);
        if (fs::is_directory(status)) {
            EmptyFolder(entry.path());
        } else if (!fs::is_symlink(status)) {
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, error);
        }
        // A link is removed itself: remove never follows it.
        fs::remove(entry.path(), error);
    }
}

// Until the window manager has withdrawn (or taken back) every window, at most HIDE_TIME.
void WaitUntilVisible(const std::vector<x11::WindowId>& windows, bool visible) {
    const auto deadline = std::chrono::steady_clock::now() + HIDE_TIME;
    for (x11::WindowId window : windows) {
        while (x11::IsWindowVisible(window) != visible && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

QImage ToQImage(const x11::Image& image) {
    if (image.empty()) {
        return {};
    }
    QImage picture(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                   image.width * 4, QImage::Format_ARGB32);
    return picture.copy();  // detach from the buffer
}

}  // namespace

void DeleteDir(const QString& path) {
    const fs::path folder = path.toStdString();
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(folder, error))) {
        return;
    }
    EmptyFolder(folder);
}

void SetCaptureDesktopPause(std::chrono::milliseconds pause) {
    capture_pause = pause;
}

QImage CaptureDesktop(bool hide_windows) {
    std::vector<x11::WindowId> docks;
    x11::WindowId browser = 0;
    x11::WindowId tool_bar = 0;
    if (hide_windows) {
        for (x11::WindowId window : x11::TopLevelWindows()) {
            const std::optional<x11::WindowInfo> info = x11::Describe(window);
            if (info && info->dock && info->visible) {
                docks.push_back(window);
                x11::HideWindow(window);
            }
        }
        browser = x11::FindWindow("FMTMainBrowserForm", "");
        if (x11::IsWindowVisible(browser)) {
            x11::HideWindow(browser);
        } else {
            browser = 0;
        }
        tool_bar = x11::FindWindow("FMTBtnForm", "按钮窗口");
        if (tool_bar != 0) {
            x11::HideWindow(tool_bar);
        }
        std::vector<x11::WindowId> hidden = docks;
        for (x11::WindowId window : {browser, tool_bar}) {
            if (window != 0) {
                hidden.push_back(window);
            }
        }
        WaitUntilVisible(hidden, false);
        if (browser != 0) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(capture_pause);
        }
    }
    const TNvDisplay* primary = GetPrimaryDisplay();
    const common::TRect& r = hide_windows ? primary->Bounds : primary->WorkArea;
    QImage picture = ToQImage(x11::CaptureScreenArea(x11::Rect{r.Left, r.Top, r.Right, r.Bottom}));
    if (picture.width() > MAX_CAPTURE_WIDTH) {
        picture = picture.scaled(MAX_CAPTURE_WIDTH, picture.height() * MAX_CAPTURE_WIDTH / picture.width(),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (hide_windows) {
        std::vector<x11::WindowId> shown = docks;
        for (x11::WindowId window : {tool_bar, browser}) {
            if (window != 0) {
                shown.push_back(window);
            }
        }
        for (x11::WindowId window : shown) {
            x11::ShowWindow(window);
        }
        // Back on the desktop before the caller looks at them again.
        WaitUntilVisible(shown, true);
    }
    return picture;
}

void ForceForeground(QWidget* window) {
    if (window == nullptr || x11::FindWindow("FMTStationForm", "Polvane控制台") == 0) {
        return;
    }
    window->showNormal();
    x11::ActivateWindow(static_cast<x11::WindowId>(window->winId()));
    window->activateWindow();
    window->setFocus();
}

}  // namespace shell
