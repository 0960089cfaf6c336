#pragma once
// Kelvane's program-wide values: message numbers, the running flag, tiling sizes, the processes it
// started, the stamps of the last documents opened on each screen, the dial counter and the shared pictures.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include <QImage>
#include <QString>

namespace common {

extern int WM_ROOM_CMD;   // command message to QorRoom's room form (1224)
extern int WM_SKYLO_CMD;  // command message to Skylo's main form (1124)
// Cleared once by the main form when the exit goes ahead; the scan loop and timers stop on false.
extern std::atomic<bool> AppRunning;
extern int ThumbWidth;   // 178: start rectangle of a new window tile, centred in the work area
extern int ThumbHeight;  // 100
extern int TileBorder;   // 4: gap between the windows tiled on one teaching screen

extern unsigned int WM_VENTA_QOR;  // registered message number, stored by the program's entry
// Kelvane's own process id, written by the window scan thread before its first pass.
extern std::atomic<std::uint32_t> MyProcessID;

// A started program's handle as platform/process gives it (any shared handle object converts to this);
// the scan only tests the keys, and the handles are released with the map.
using ProcessHandle = std::shared_ptr<void>;
// Process id -> handle of each document or program opened from a navigation bar; insert with emplace so
// an existing entry stays.
extern std::map<std::uint32_t, ProcessHandle> Processes;
extern std::int64_t LeftOpenTime;  // NowMs of the last document opened on the left teaching screen, 0 at load
extern std::int64_t RightOpenTime;  // the same for the right one
// Held by the main thread and the scan thread while they touch Processes, LeftOpenTime or RightOpenTime.
extern std::mutex OpenStateLock;

// Dials created so far; a new dial is named "BF_" + the value before it is incremented.
extern int TrayFrameCount;
// Takes the next dial name ("BF_0", "BF_1", ...) and advances TrayFrameCount.
QString NextTrayFrameName();

// Shared pictures, empty until LoadSharedBitmaps fills them.
extern QImage WelcomeBmp;  // "Welcome.png" next to the program, else resource IMG_WELCOME
extern QImage BkgBmp;      // "Bkg.png" next to the program, else resource IMG_BKG
extern QImage TrashBmp;    // resource IMG_TRASH_NORMAL

// Twelve pairs each, flat: pair k is at [2k] (normal) and [2k + 1] (lit / pointer over).
inline constexpr int BTN_PAIR_COUNT = 12;
// Dial buttons: "CTRL_" + name + "_NORMAL" / "_LIGHT".
extern std::array<QImage, 2 * BTN_PAIR_COUNT> BarBtnBmps;
// Navigation icons: pair 0 "NAV_LAYOUT_1" / "NAV_LAYOUT_3", then "NAV_" + name + "_NORMAL" / "_OVER".
extern std::array<QImage, 2 * BTN_PAIR_COUNT> NavBtnBmps;

// The dial button names in index order (PLAY ... CLLAPSE) and the navigation icon names of pairs 1..11.
extern const std::array<const char*, BTN_PAIR_COUNT> BarBtnNames;
extern const std::array<const char*, BTN_PAIR_COUNT - 1> NavBtnNames;

// Start-up's loading of the shared pictures, in the order the program needs them: BkgBmp and WelcomeBmp
// (file in app_path first, else resource), TrashBmp, the 24 dial pictures, the 24 navigation pictures.
// A missing resource throws EResNotFound.
void LoadSharedBitmaps(const QString& app_path);

}  // namespace common
