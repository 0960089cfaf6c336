#include "Kv/StationGestures.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "Common/Global.h"
#include "Common/Utils.h"
#include "Kv/Container.h"
#include "Kv/CoverForm.h"
#include "Kv/MonitorItem.h"
#include "Kv/StationForm.h"
#include "Kv/VisibleWin.h"
#include "Kv/WindowScanner.h"

namespace kv {

namespace x11 = platform::x11;

namespace {

constexpr int kStillPixels = 5;
constexpr std::int64_t kLongPressMs = 1001;
constexpr std::int64_t kReleaseMeasureMs = 51;
constexpr int kSwipePixels = 51;
constexpr std::int64_t kTouchShadowMs = 200;
constexpr int kDragBmpWidth = 240;
constexpr int kDragBmpHeight = 135;
constexpr int kReturnChecks = 30;
constexpr std::uint8_t kVkPrior = 33;
constexpr std::uint8_t kVkNext = 34;
constexpr auto kActivationWait = std::chrono::milliseconds(500);
constexpr auto kActivationStep = std::chrono::milliseconds(10);

bool Contains(const common::TRect& r, QPoint p) {
    return r.Left <= p.x() && p.x() < r.Right && r.Top <= p.y() && p.y() < r.Bottom;
}

double Distance(QPoint a, QPoint b) {
    return std::hypot(static_cast<double>(a.x() - b.x()), static_cast<double>(a.y() - b.y()));
}

int Round(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

const TVisibleWin& Shown(const TVisibleWin& win) {
    return win.Player ? *win.Player : win;
}

// The window manager raises an activated window in its own time, and until then the station form, spanning
// the whole screen, is stacked over it: a click sent at once would land on the form.
void WaitUntilActive(x11::WindowId window) {
    const auto deadline = std::chrono::steady_clock::now() + kActivationWait;
    while (x11::ActiveWindow() != window && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kActivationStep);
    }
}

TMonitorItem* TileWithThumbAt(TContainer* container, QPoint p) {
    for (const std::unique_ptr<TMonitorItem>& tile : container->Tiles()) {
        if (Contains(tile->ThumbRect, p)) {
            return tile.get();
        }
    }
    return nullptr;
}

std::unique_ptr<TMonitorItem> TileCentredOn(TContainer* container, TVisibleWin* win, QPoint p) {
    return std::make_unique<TMonitorItem>(container, win, p.x() - common::ThumbWidth / 2,
                                          p.y() - common::ThumbHeight / 2, common::ThumbWidth,
                                          common::ThumbHeight);
}

}  // namespace

TStationGestures::TStationGestures(TStationForm& form, Clock clock) : form_(form) {
    UseClock(std::move(clock));
    ReturnTimer.SetOnTimer([this] { ReturnCheck(); });
}

void TStationGestures::UseClock(Clock clock) {
    clock_ = clock ? std::move(clock) : Clock(common::NowMs);
}

std::int64_t TStationGestures::Now() const {
    return clock_();
}

TContainer* TStationGestures::ContainerAt(QPoint p) const {
    return form_.LeftLayout->width() > p.x() ? LeftContainer.get() : RightContainer.get();
}

void TStationGestures::FormTouch(TouchAction action, int points, QPointF location) {
    LastTouchTime = Now();
    if (points != 1) {
        return;
    }
    const QPoint p(Round(location.x()), Round(location.y()));
    switch (action) {
        case TouchAction::Down:
            PointerDown(p);
            break;
        case TouchAction::Up:
            PointerUp(p);
            break;
        case TouchAction::Move:
            if (!TouchMoveBusy) {
                TouchMoveBusy = true;
                PointerMove(p);
                TouchMoveBusy = false;
            }
            break;
        case TouchAction::Other:
            break;
    }
}

void TStationGestures::LayoutMouse(MouseAction action, QPointF position, QPoint layout_origin,
                                   bool left_held) {
    // The system turns touches into mouse events as well: one touch is one gesture.
    if (Now() - LastTouchTime < kTouchShadowMs) {
        return;
    }
    const QPoint p(static_cast<int>(position.x() + layout_origin.x()),
                   static_cast<int>(position.y() + layout_origin.y()));
    switch (action) {
        case MouseAction::Down:
            PointerDown(p);
            break;
        case MouseAction::Move:
            if (left_held) {
                PointerMove(p);
            }
            break;
        case MouseAction::Up:
            PointerUp(p);
            break;
    }
}

void TStationGestures::ActivateIfCovered(const TVisibleWin* win) {
    if (win == nullptr) {
        return;
    }
    const common::TRect& f = win->Frame;
    x11::WindowId top = x11::WindowAt(x11::Point{(f.Left + f.Right) / 2, (f.Top + f.Bottom) / 2});
    if (top != 0) {
        top = x11::TopLevelOf(top);
    }
    const x11::WindowId shown = Shown(*win).Handle;
    if (top != shown) {
        common::ForceForeground(shown);
    }
}

void TStationGestures::PointerDown(QPoint p) {
    carry_ended_ = false;
    if (form_.DragWin != nullptr) {
        EndCarry();  // its release never came: no screen keeps the placeholder
    }
    form_.PressTime = Now();
    PressPoint = p;
    if (TContainer* container = ContainerAt(p)) {
        for (const std::unique_ptr<TMonitorItem>& tile : container->Tiles()) {
            if (Contains(tile->HomeRect, p)) {
                form_.PressedWin = tile->Win;
                form_.LastPoint = p;
            }
        }
    }
    ActivateIfCovered(form_.PressedWin);
    form_.DragWin = nullptr;
}

void TStationGestures::PointerMove(QPoint p) {
    TContainer* container = ContainerAt(p);
    if (container == nullptr || carry_ended_) {
        return;
    }
    if (form_.PressTime != 0 && Distance(p, PressPoint) < kStillPixels) {
        if (form_.DragWin != nullptr || Now() - form_.PressTime < kLongPressMs) {
            return;
        }
        form_.PressTime = 0;
        TileList& tiles = container->Tiles();
        const auto held = std::find_if(tiles.begin(), tiles.end(),
                                       [p](const auto& tile) { return Contains(tile->HomeRect, p); });
        if (held == tiles.end()) {
            return;
        }
        TMonitorItem* tile = held->get();
        form_.DragWin = tile->Win;
        DragBmp = common::CaptureWindowScaled(form_.DragWin->Handle, kDragBmpWidth, kDragBmpHeight);
        container->RemoveTilesOf(tiles, tile);
        container->DragOverWin = form_.DragWin;
        Carry(p, container, false);
        return;
    }
    if (form_.DragWin != nullptr) {
        Carry(p, container, true);
        return;
    }
    ActivateIfCovered(form_.PressedWin);
    if (form_.PressedWin != nullptr) {
        ScrollPressedWin(p, container);
    }
}

void TStationGestures::Carry(QPoint p, TContainer* container, bool measure) {
    if (measure && Distance(p, form_.LastPoint) <= kStillPixels) {
        return;
    }
    container->Items = container->GetItemsOfScreen();
    const QPoint top_left(p.x() - common::ThumbWidth / 2, p.y() - common::ThumbHeight / 2);
    if (!form_.PreviewTile) {
        form_.PreviewTile = TileCentredOn(container, form_.DragWin, p);
    } else {
        common::TRect& home = form_.PreviewTile->HomeRect;
        home = common::TRect{top_left.x(), top_left.y(), top_left.x() + home.Width(),
                             top_left.y() + home.Height()};
    }
    container->InsertTile(container->Items, form_.PreviewTile.get());
    container->LayoutItems();
    drag_bmp_point_ = p;
    (container == LeftContainer.get() ? form_.LeftLayout : form_.RightLayout)->repaint();
    if (measure) {
        MeasureFlick(p);
        form_.LastPoint = p;
        LastMoveTime = Now();
    }
}

void TStationGestures::MeasureFlick(QPoint p) {
    const QPoint last = form_.LastPoint;
    // Two moves in one millisecond must not divide by zero.
    const std::int64_t elapsed = std::max<std::int64_t>(Now() - LastMoveTime, 1);
    FlickSpeed = Distance(p, last) / static_cast<double>(elapsed);
    FlickToOther = false;
    if (FlickSpeed > 1 && std::abs(p.x() - last.x()) > std::abs(p.y() - last.y())) {
        const int border = form_.LeftLayout->width();
        FlickToOther = (p.x() < border && p.x() > last.x()) || (p.x() > border && p.x() < last.x());
    }
}

void TStationGestures::ScrollPressedWin(QPoint p, TContainer* container) {
    const TVisibleWin& win = *form_.PressedWin;
    const QPoint last = form_.LastPoint;
    const int dy = p.y() - last.y();
    const auto delta = static_cast<std::int16_t>(dy);
    if (win.WinClass == QLatin1String("OpusApp")) {
        common::ScrollWordDoc(win.Handle, delta);
    } else if (win.WinClass == QLatin1String("XLMAIN")) {
        common::PostMouseWheel(win.Handle, delta);
    } else if (IsPresentationWin(win)) {
        if (!win.Player) {
            if (common::IsWpsDocWindow(win.WinClass, win.Title)) {
                common::ScrollPptDoc(win.Handle, common::GetPresentationTitle(win.Title),
                                     common::TPoint{last.x(), last.y()}, dy);
            } else {
                common::PostMouseWheel(win.Handle, delta);
            }
        }
    } else if (win.WinClass == QLatin1String("Chrome_WidgetWin_1")) {
        common::ScrollChromeDoc(win.Handle, dy);
    } else if (const TMonitorItem* tile = TileWithThumbAt(container, last)) {
        const TVisibleWin& shown = Shown(*tile->Win);
        const common::TRect& thumb = tile->ThumbRect;
        const long long mx =
            static_cast<long long>(shown.Frame.Width()) * (p.x() - thumb.Left) / thumb.Width();
        const long long my =
            static_cast<long long>(shown.Frame.Height()) * (p.y() - thumb.Top) / thumb.Height();
        common::SendMouseWheel(shown.Handle, delta,
                               common::TPoint{static_cast<int>(mx), static_cast<int>(my)});
    }
    form_.LastPoint = p;
}

void TStationGestures::PointerUp(QPoint p) {
    TContainer* container = ContainerAt(p);
    form_.PressTime = 0;
    if (container == nullptr) {
        return;
    }
    if (carry_ended_) {
        carry_ended_ = false;
        return;
    }
    if (form_.DragWin != nullptr) {
        ReleaseCarried(p, container);
    } else {
        ReleasePress(p, container);
    }
}

void TStationGestures::ReleaseCarried(QPoint p, TContainer* container) {
    TContainer* other = container->Other();
    // Both: a carry across the halves leaves the placeholder in the pick-up half's Items too.
    container->Items.clear();
    other->Items.clear();
    if (Now() - LastMoveTime >= kReleaseMeasureMs) {
        MeasureFlick(p);
    }
    if (FlickSpeed > 1 && !FlickToOther) {
        // Flicked off the screens: the window stays open on the console display only.
        form_.PreviewTile.reset();
        form_.DragWin = nullptr;
        for (TContainer* screen : {container, other}) {
            screen->DragOverWin = nullptr;
            screen->LayoutItems();
        }
        form_.update();
    } else {
        TContainer* target = FlickToOther ? other : container;
        TContainer* source = target->Other();
        TileList& target_tiles = target->Tiles();
        TileList& source_tiles = source->Tiles();
        if (target_tiles.size() == 1 && source_tiles.size() == 1 &&
            target_tiles[0]->Win == source_tiles[0]->Win) {
            target->TakeWin(target_tiles[0]->Win);
        }
        std::unique_ptr<TMonitorItem> placeholder = std::move(form_.PreviewTile);
        if (!placeholder) {
            placeholder = TileCentredOn(container, form_.DragWin, p);
        }
        TVisibleWin* win = placeholder->Win;
        placeholder.reset();
        form_.DragWin = nullptr;
        target->DragOverWin = nullptr;
        source->DragOverWin = nullptr;
        target->AddWin(win);
        if (target_tiles.size() == 1 && source_tiles.empty()) {
            source->AddWin(win);
        }
        target->LayoutItems();
        source->LayoutItems();
        form_.update();
    }
    DragBmp = QImage();
}

void TStationGestures::ReleasePress(QPoint p, TContainer* container) {
    ActivateIfCovered(form_.PressedWin);
    if (Distance(p, PressPoint) < kStillPixels) {
        WinClick(p, container);
        return;
    }
    const int swipe = p.y() - PressPoint.y();
    if (form_.PressedWin == nullptr || std::abs(swipe) < kSwipePixels) {
        return;
    }
    TVisibleWin* win = form_.PressedWin;
    if (win->WinClass == QLatin1String("XLMAIN")) {
        common::PostMouseWheel(win->Handle, static_cast<std::int16_t>(swipe));
    } else if (win->Player) {
        if (win == SnapshotWin) {
            container->Other()->RefreshSnapshot(*win);
        }
        common::SendKeyToWindow(win->Player->Handle, swipe > 0 ? kVkNext : kVkPrior, 0);
        common::ForceForeground(static_cast<x11::WindowId>(form_.winId()));
    }
}

void TStationGestures::WinClick(QPoint p, TContainer* container) {
    const TMonitorItem* tile = TileWithThumbAt(container, p);
    if (tile == nullptr) {
        return;
    }
    TVisibleWin* win = tile->Win;
    if (!win->Player) {
        const std::optional<x11::WindowInfo> info = x11::Describe(win->Handle);
        if (info && info->minimized) {
            x11::RestoreWindow(win->Handle);
        }
        const common::TRect& thumb = tile->ThumbRect;
        const common::TRect& frame = win->Frame;
        const long long x =
            static_cast<long long>(p.x() - thumb.Left) * frame.Width() / thumb.Width() + frame.Left;
        const long long y =
            static_cast<long long>(p.y() - thumb.Top) * frame.Height() / thumb.Height() + frame.Top;
        common::ForceForeground(win->Handle);
        WaitUntilActive(win->Handle);
        x11::ClickAt(x11::Point{static_cast<int>(x), static_cast<int>(y)});  // the pointer goes back
        return;
    }
    if (win == SnapshotWin) {
        container->Other()->RefreshSnapshot(*win);
    }
    // The key waits while events run: nothing of the tile is read after it.
    common::SendKeyToWindow(win->Player->Handle, kVkNext, 0);
    return_checks_ = 0;
    ReturnTimer.SetEnabled(true);
}

void TStationGestures::ReturnCheck() {
    if (form_.PressTime != 0) {
        ReturnTimer.SetEnabled(false);  // a new press: the teacher goes on working
        return;
    }
    if (++return_checks_ < kReturnChecks) {
        return;
    }
    ReturnTimer.SetEnabled(false);
    BringFormToFront();
}

void TStationGestures::BringFormToFront() {
    const auto window = static_cast<x11::WindowId>(form_.winId());
    if (x11::ActiveWindow() != window) {
        common::ForceForeground(window);
    }
}

void TStationGestures::RecordGoing(const TVisibleWin* record) {
    if (record == nullptr || form_.DragWin != record) {
        return;
    }
    EndCarry();
    carry_ended_ = true;
}

void TStationGestures::EndCarry() {
    form_.PreviewTile.reset();
    form_.DragWin = nullptr;
    DragBmp = QImage();
    for (TContainer* container : {LeftContainer.get(), RightContainer.get()}) {
        if (container != nullptr) {
            container->DragOverWin = nullptr;
            container->Items.clear();
            container->LayoutItems();
        }
    }
    form_.update();
}

}  // namespace kv
