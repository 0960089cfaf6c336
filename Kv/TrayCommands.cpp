// TTrayFrame::DoCommand: the ten commands of a dial for its tile's window.
#include <QCoreApplication>
#include <QPointer>
#include <algorithm>

#include "Board/BoardForm.h"
#include "Common/DisplayList.h"
#include "Common/Utils.h"
#include "Kv/Container.h"
#include "Kv/CoverForm.h"
#include "Kv/ImageControl.h"
#include "Kv/MonitorItem.h"
#include "Kv/StationForm.h"
#include "Kv/TrayFrame.h"
#include "Kv/VisibleWin.h"
#include "Kv/WindowScanner.h"
#include "platform/log/Log.h"

namespace kv {

namespace x11 = platform::x11;

namespace {

constexpr std::uint8_t kVkShift = 16;
constexpr std::uint8_t kVkEscape = 27;
constexpr std::uint8_t kVkF5 = 116;

// The window whose picture a command uses: the running slide show, else the window itself.
TVisibleWin* ImageWindow(TVisibleWin* win) {
    return win->Player ? win->Player.get() : win;
}

void StationToFront() {
    if (StationForm != nullptr) {
        common::ForceForeground(static_cast<x11::WindowId>(StationForm->winId()));
    }
}

}  // namespace

void TTrayFrame::DoCommand(TImageControl* button) {
    if (Tile == nullptr) {
        return;
    }
    CollapseTicks = 0;
    const auto tag = static_cast<int>(std::find(Buttons.begin(), Buttons.end(), button) - Buttons.begin());
    switch (tag) {
        case PLAY:
        case STOP:
            CommandPlay();
            break;
        case SNAPSHOT:
        case SNAPSHOT_STOP:
            CommandSnapshot();
            break;
        case BROADCAST:
        case BROADCAST_STOP:
            CommandBroadcast();
            break;
        case POPUP:
            CommandPopup();
            break;
        case EXCHANGE:
            CommandExchange();
            return;  // this dial may be gone: nothing of it is touched any more
        case ANNOTATE:
            CommandAnnotate();
            break;
        case CLOSE:
            CommandClose();
            return;  // the same
        default:
            return;
    }
    UpdateButtons();
}

void TTrayFrame::CommandPlay() {
    const QPointer<TTrayFrame> self(this);
    setEnabled(false);
    QCoreApplication::processEvents();
    // The pending events may have taken the tile away (its window closed).
    if (self.isNull() || Tile == nullptr) {
        return;
    }
    const TVisibleWin* win = Tile->Win;
    if (IsPresentationWin(*win)) {
        if (win->Player) {
            common::SendKeyToWindow(win->Player->Handle, kVkEscape, 0);
        } else {
            common::SendKeyToWindow(win->Handle, kVkShift, kVkF5);
        }
        StationToFront();
    }
    if (!self.isNull()) {
        setEnabled(true);
    }
}

void TTrayFrame::CommandSnapshot() {
    TVisibleWin* win = Tile->Win;
    TContainer* other = There();
    if (other == nullptr) {
        return;
    }
    if (other->HasWin(win) && other->TakeWin(win)) {
        other->LayoutItems();
    }
    if (win == SnapshotWin) {
        SnapshotWin = nullptr;
    } else {
        SnapshotWin = win;
        SetSnapshotBmp(common::CaptureWindow(ImageWindow(win)->Handle));
        other->CoverForm->ShowSnapshot(*SnapshotBmp, SnapshotTime);
    }
    StationToFront();
}

void TTrayFrame::CommandBroadcast() {
    TVisibleWin* win = Tile->Win;
    const TContainer* other = There();
    if (other == nullptr || other->HasWin(win)) {
        return;
    }
    BoardcastWin = BoardcastWin == win ? nullptr : win;  // the other cover mirrors it from its next tick
}

void TTrayFrame::CommandPopup() {
    TContainer* here = Here();
    TContainer* other = There();
    const x11::WindowId shown = ImageWindow(Tile->Win)->Handle;
    here->FreeWin = shown;
    if (other != nullptr) {
        other->FreeWin = 0;
    }
    const std::optional<x11::WindowInfo> info = x11::Describe(shown);
    const x11::WindowId top = x11::TopLevelOf(shown);
    if (!info || top == 0) {
        return;  // gone: nothing to place
    }
    common::TRect frame{info->frame.left, info->frame.top, info->frame.right, info->frame.bottom};
    common::FitRect(frame, common::GetDisplayBounds(here->DisplayRecord));
    const std::optional<x11::WindowInfo> top_info = x11::Describe(top);
    if (top_info && (top_info->minimized || top_info->maximized)) {
        x11::RestoreWindow(top);
    }
    x11::Placement placement;
    placement.frame = x11::Rect{frame.Left, frame.Top, frame.Right, frame.Bottom};
    placement.stacking = x11::Stacking::Top;
    placement.wait = false;  // the window manager catches up; the teacher's screen does not wait
    x11::PlaceWindow(top, placement);
}

void TTrayFrame::CommandExchange() {
    TContainer* here = Here();
    TContainer* other = There();
    if (other == nullptr) {
        return;
    }
    TCoverForm* cover = cover_;
    TMonitorItem* tile = Tile;
    TileList& mine = here->Tiles();
    TileList& theirs = other->Tiles();
    if (theirs.empty()) {
        TVisibleWin* win = tile->Win;
        std::unique_ptr<TMonitorItem> detached = here->DetachTile(tile);
        other->AddWin(win);
        detached.reset();  // releases this dial's tile: from here on only locals are used
        here->LayoutItems();
    } else {
        const auto it = std::find_if(mine.begin(), mine.end(), [&](const auto& t) { return t.get() == tile; });
        std::size_t index = mine.size();
        if (it != mine.end()) {
            index = static_cast<std::size_t>(it - mine.begin());
            tile->DropThumbnail();
        }
        TMonitorItem* partner = theirs[std::min(theirs.size() - 1, index)].get();
        partner->DropThumbnail();
        std::swap(tile->Win, partner->Win);
        // The next thumbnail updates register the swapped windows and settle them again.
        tile->SettleStep = 3;
        partner->SettleStep = 3;
    }
    if (SnapshotBmp) {
        // The cover's timer takes it away at its next tick unless the snapshot window now stands there.
        cover->ShowSnapshot(*SnapshotBmp, SnapshotTime);
    }
}

void TTrayFrame::CommandAnnotate() {
    const QString path = common::GetAppPath() + QStringLiteral("tmp.bmp");
    const QImage picture = common::CaptureWindow(ImageWindow(Tile->Win)->Handle);
    // A failed capture must not open the previous window's picture as this one's.
    if (picture.isNull() || !picture.convertToFormat(QImage::Format_RGB32).save(path, "BMP")) {
        platform::log::Warning("dial: no picture of the window to annotate");
        return;
    }
    try {
        Here()->Board->OpenBoard(path, false, 1);
    } catch (const std::exception& error) {
        platform::log::Writef(platform::log::Level::Warning, "dial: the board did not open: %s", error.what());
    }
}

void TTrayFrame::CommandClose() {
    TContainer* here = Here();
    TMonitorItem* tile = Tile;
    if (tile->Win == SnapshotWin) {
        SnapshotWin = nullptr;
    }
    here->RemoveTilesOf(here->Tiles(), tile);  // this dial goes with its tile
    here->LayoutItems();
    if (StationForm != nullptr) {
        StationForm->update();
    }
}

}  // namespace kv
