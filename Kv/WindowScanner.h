#pragma once
// Kelvane's window scanner: one pass walks the visible top-level windows of other programs, keeps them on
// MainDisplay, pins Skylo's player and projection-code windows onto the left teaching screen and collects
// what it met (scan thread); then, in one synchronised step on the main thread, the records are brought up
// to date in enumeration order, newly opened windows are adopted onto a teaching screen, and the UI step
// drops vanished windows, ends finished slide shows, places dialogs and kept windows and the return button.

#include <QString>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

#include "Common/Geometry.h"
#include "platform/x11/Windows.h"

namespace kv {

class TVisibleWin;
class TContainer;

extern std::int32_t ScanIndex;
extern bool ReadingBarVisible;
extern bool ReadingBarShown;

// What the enumeration met of one window it keeps, in enumeration order.
struct MetWindow {
    enum class Kind { Window, OwnForm };  // OwnForm: our main or station form, for the ScanIndex rule
    Kind kind = Kind::Window;
    platform::x11::WindowId handle = 0;
    std::uint32_t process_id = 0;
    QString win_class;
    QString title;
    common::TRect frame;
    platform::x11::WindowId owner = 0;
};

struct ScanPassResult {
    std::vector<MetWindow> met;
    bool reading_bar_visible = false;
};

// The scan thread's half: reads the window system and moves windows; nothing of the records is touched.
ScanPassResult CollectPass();
// The main thread's half: algorithms 5 to 8 for each met window, then the UI step.
void ApplyPass(const ScanPassResult& pass);
// One whole pass from the scan thread; false when the main thread could not take its half.
bool ScanPass(std::stop_token stop);

bool IsPresentationWin(const TVisibleWin& window);
void KeepWinPlace(TVisibleWin& window);
void PlaceOwnedDialog(platform::x11::WindowId dialog);
void AdoptWindow(TContainer* target, TVisibleWin* record);

}  // namespace kv
