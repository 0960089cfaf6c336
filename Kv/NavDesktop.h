#pragma once
// What the navigation bar's commands show and wait for, as one set of calls: the real ones put up the
// dialogs and pause with the event loop running; tests put in quick recording ones.

#include <QString>
#include <functional>
#include <string>

class QDialog;
class QWidget;

namespace kv {

struct NavDesktop {
    // DocOpenDialog from the start folder: the chosen file, empty when cancelled.
    std::function<QString(QWidget* owner, const QString& start_folder)> open_file;
    // BrowseForFolder's dialog as it returns the folder; empty when cancelled.
    std::function<QString(const QString& title, QWidget* owner)> choose_folder;
    // TSelectMicForm::ChooseMic on a new form owned by owner.
    std::function<int(QWidget* owner)> choose_mic;
    // NvShowDialog's confirm question with Yes and No; its modal result.
    std::function<int(QWidget* owner, const QString& text)> confirm;
    // The framework's information question with Yes and No; its modal result.
    std::function<int(const QString& text)> ask;
    // Shows an about box modally.
    std::function<void(QDialog& about)> show_modal;
    // TKvMainForm::StartQorRoom.
    std::function<void()> start_room;
    // Sleeps ms while the framework processes pending messages.
    std::function<void(int ms)> pause;
    // Where removable drives are found.
    std::string mount_table = "/proc/self/mounts";
    std::string sysfs = "/sys";
    int room_show_timeout_ms = 0;  // 0: kRoomShowTimeoutMs
};

NavDesktop RealNavDesktop();

// The folder dialog titled title: the chosen path without a trailing "/" (the root "/" stays), empty when
// cancelled.
QString BrowseForFolder(const QString& title, QWidget* owner);
QString WithoutTrailingSlash(const QString& path);

// The open dialog's start: the first removable drive's mount point, else the user's desktop folder.
QString OpenStartFolder(const NavDesktop& desktop);

}  // namespace kv
