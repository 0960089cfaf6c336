#pragma once
// What Kelvane's start-up and exit show and wait for, as one set of calls: the real ones put up modal boxes
// and pause with the event loop running; tests put in quick recording ones.

#include <QString>
#include <chrono>
#include <functional>

namespace kv {

struct KvDesktop {
    // A message box with an OK button and no owner (MB_OK).
    std::function<void(const QString& text, const QString& caption)> message_box;
    // The first-run dialog TSysConfigForm shown modally; true after OK, when it has created SysConfig.
    std::function<bool()> first_run_dialog;
    // The framework's error dialog with only an OK button.
    std::function<void(const QString& text)> error_dialog;
    // Sleeps ms while the framework processes pending messages.
    std::function<void(int ms)> pause;
    // The longest wait for the virtual monitor's report (the main thread is blocked meanwhile).
    std::chrono::milliseconds device_timeout{10000};
};

// Message boxes, the real first-run dialog, NvShowDialog and the event loop.
KvDesktop RealDesktop();

}  // namespace kv
