#pragma once
// What the browser window hands to the desktop: a web address for the default browser, a downloaded file
// for its default program, a file to show in the file manager, and the save dialog. One seam, so tests
// record the calls. Nothing goes through a shell.

#include <QString>
#include <functional>

namespace room {

struct DesktopActions {
    std::function<void(const QString& url)> open_url;
    // True when a program was started for the file.
    std::function<bool(const QString& path)> open_file;
    std::function<void(const QString& path)> reveal;
    // The chosen file, "" when cancelled.
    std::function<QString(const QString& suggested_path)> save_file_name;
};

// xdg-open started with its one argument; the file manager's ShowItems, else the file's folder; QFileDialog.
DesktopActions SystemDesktopActions();

const DesktopActions& Desktop();
// Tests install their own; empty members fall back to the system's.
void SetDesktopActions(DesktopActions actions);

}  // namespace room
