#pragma once
// The windows of other programs that Kelvane shows on its teaching screens: one TVisibleWin per window, the
// scanner's collections of them, and the marks that freeze (SnapshotWin) or mirror (BoardcastWin) one of
// them on the other screen. Main thread only; the scanner alone creates and destroys records.

#include <QImage>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/Geometry.h"
#include "platform/x11/Windows.h"

namespace kv {

using platform::x11::WindowId;

class TVisibleWin {
  public:
    // The class name the station form accepts a dragged object by.
    static constexpr const char* kClassName = "TVisibleWin";

    TVisibleWin(WindowId handle, const common::TRect& frame, const QString& title, const QString& win_class,
                int z_index, std::uint32_t process_id);
    TVisibleWin(const TVisibleWin&) = delete;
    TVisibleWin& operator=(const TVisibleWin&) = delete;

    WindowId Handle = 0;
    std::uint32_t ProcessId = 0;
    // The running slide show of a presentation editing window (an entry of PlayerWinMap); owned here.
    std::unique_ptr<TVisibleWin> Player;
    QString WinClass;
    QString Title;
    common::TRect Frame;
    int ZIndex = 0;
    bool Seen = true;
    bool Changed = true;
    int SeenCount = 1;
    std::unique_ptr<QImage> Icon;
    std::int64_t CreateTime = 0;
};

// Owns the records of the kept windows.
extern std::map<WindowId, std::unique_ptr<TVisibleWin>> VisibleWinMap;
// The slide-show records, each the Player of one VisibleWinMap record (which owns it).
extern std::map<WindowId, TVisibleWin*> PlayerWinMap;
// Owned windows of other programs: 1 when met in the current pass.
extern std::map<WindowId, std::int32_t> DialogWinMap;
// The records of VisibleWinMap in the order their windows were first met.
extern std::vector<TVisibleWin*> VisibleWinVtr;

extern TVisibleWin* SnapshotWin;
// The latest picture of SnapshotWin; its one owner is here (covers copy it).
extern std::shared_ptr<const QImage> SnapshotBmp;
extern std::int64_t SnapshotTime;
extern TVisibleWin* BoardcastWin;

// A new capture as SnapshotBmp (the previous picture goes) and SnapshotTime := NowMs.
void SetSnapshotBmp(QImage picture);
// Ends the record of the window: out of VisibleWinVtr and VisibleWinMap, its Player out of PlayerWinMap and
// destroyed first, the marks cleared when they refer to either. The scanner's UI step calls it after the
// window's tiles left both screens.
void DestroyVisibleWin(WindowId handle);

}  // namespace kv
