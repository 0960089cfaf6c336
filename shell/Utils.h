#pragma once
// The shell's own utilities; the ones it shares with Kelvane (GetAppPath, MakeTempDir, IsEmptyOrZero,
// GetFileVersionText, ...) are Common's (Common/Utils.h). Main thread.

#include <chrono>

#include <QImage>
#include <QString>

class QWidget;

namespace shell {

// Deletes everything inside the folder; the folder itself stays. Symbolic links inside are removed
// themselves, never followed; read-only entries are made writable first; failures are ignored.
void DeleteDir(const QString& path);

// A picture of the primary display for the board's background, at most 1920 wide (smoothly scaled down
// when wider). With hide_windows the task bars (dock windows), a visible classroom browser and the tool bar
// are hidden for the copy of the whole monitor and shown again after it; otherwise the work area is copied.
QImage CaptureDesktop(bool hide_windows);
// How long CaptureDesktop lets a hidden classroom browser leave the screen (500 ms; benchmarks set 0).
void SetCaptureDesktopPause(std::chrono::milliseconds pause);

// With the multi-view console ("FMTStationForm", "Polvane控制台") on the desktop: shows the window normal,
// activates it and gives it the focus. Without the console nothing happens.
void ForceForeground(QWidget* window);

}  // namespace shell
