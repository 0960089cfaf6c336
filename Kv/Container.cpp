#include "Kv/Container.h"

#include <QCursor>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "Board/BoardForm.h"
#include "Common/Global.h"
#include "Common/PresentationWindows.h"
#include "Common/Utils.h"
#include "Kv/CoverForm.h"
#include "Kv/NavForm.h"
#include "Kv/StationForm.h"
#include "Kv/VisibleWin.h"

namespace kv {

std::unique_ptr<TContainer> LeftContainer;
std::unique_ptr<TContainer> RightContainer;

namespace {

constexpr std::uint8_t kVkPrior = 33;
constexpr std::uint8_t kVkNext = 34;
constexpr int kForegroundAgainMs = 1000;

class KvContainerServices final : public board::ContainerServices {
  public:
    board::BoardContainer* LeftContainer() const override { return kv::LeftContainer.get(); }
    board::BoardContainer* RightContainer() const override { return kv::RightContainer.get(); }
    QRect StationFormBounds() const override {
        return StationForm != nullptr ? StationForm->geometry() : QRect();
    }
};

KvContainerServices container_services;

}  // namespace

TContainer::TContainer(common::TNvDisplay* display) : DisplayRecord(display) {
    NavForm = std::make_unique<TNavForm>(StationForm, this);
    CoverForm = std::make_unique<TCoverForm>(StationForm, this);
    NavForm->show();
    CoverForm->show();
    CoverWindow = static_cast<platform::x11::WindowId>(CoverForm->winId());
    Board = std::make_unique<board::TBoardForm>(StationForm, this);
}

TContainer::~TContainer() {
    Items.clear();  // the tiles there belong to the lists or to the station form
    Board.reset();
    CoverForm.reset();
    NavForm.reset();
}

TileList& TContainer::Tiles() const {
    return this == LeftContainer.get() ? LeftMonitorItemVtr : RightMonitorItemVtr;
}

TContainer* TContainer::Other() const {
    return this == LeftContainer.get() ? RightContainer.get() : LeftContainer.get();
}

TileList::iterator TContainer::DeleteTile(TileList& list, TileList::iterator it) {
    TMonitorItem* tile = it->get();
    // A preview of a drag must never keep a tile that goes.
    Items.erase(std::remove(Items.begin(), Items.end(), tile), Items.end());
    (*it)->DropThumbnail();
    (*it)->Release();
    return list.erase(it);
}

std::unique_ptr<TMonitorItem> TContainer::DetachTile(TMonitorItem* tile) {
    TileList& tiles = Tiles();
    const auto it = std::find_if(tiles.begin(), tiles.end(), [&](const auto& held) { return held.get() == tile; });
    if (it == tiles.end()) {
        return nullptr;
    }
    Items.erase(std::remove(Items.begin(), Items.end(), tile), Items.end());
    std::unique_ptr<TMonitorItem> detached = std::move(*it);
    tiles.erase(it);
    detached->DropThumbnail();
    return detached;
}

void TContainer::AddWin(TVisibleWin* win) {
    TileList& tiles = Tiles();
    for (auto it = tiles.begin(); it != tiles.end();) {
        it = (*it)->Win == win ? DeleteTile(tiles, it) : it + 1;
    }
    while (!tiles.empty() && static_cast<int>(tiles.size()) >= MaxWins) {
        DeleteTile(tiles, tiles.begin());
    }
    const common::TRect& work = DisplayRecord->WorkArea;
    const int x = (work.Right - work.Left - common::ThumbWidth) / 2;
    const int y = (work.Bottom - work.Top - common::ThumbHeight) / 2;
    tiles.push_back(std::make_unique<TMonitorItem>(this, win, x, y, common::ThumbWidth, common::ThumbHeight));
    LayoutItems();
}

bool TContainer::TakeWin(TVisibleWin* win) {
    TileList& tiles = Tiles();
    bool removed = false;
    for (auto it = tiles.begin(); it != tiles.end();) {
        if ((*it)->Win == win) {
            it = DeleteTile(tiles, it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

void TContainer::RemoveWin(TVisibleWin* win) {
    if (TakeWin(win)) {
        LayoutItems();
        if (StationForm != nullptr) {
            StationForm->update();
        }
    }
}

void TContainer::RemoveTilesOf(TileList& list, TMonitorItem* tile) {
    const TVisibleWin* win = tile->Win;  // the tile itself may go
    for (auto it = list.begin(); it != list.end();) {
        it = (*it)->Win == win ? DeleteTile(list, it) : it + 1;
    }
}

void TContainer::RemoveTilesOf(std::vector<TMonitorItem*>& items, TMonitorItem* tile) {
    const TVisibleWin* win = tile->Win;
    for (auto it = items.begin(); it != items.end();) {
        if ((*it)->Win == win) {
            (*it)->DropThumbnail();
            it = items.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t TContainer::InsertSlot(std::size_t n) const {
    const QPoint pointer =
        StationForm != nullptr ? StationForm->mapFromGlobal(QCursor::pos()) : QCursor::pos();
    const int cx = static_cast<int>(std::floor(pointer.x() + 0.5));
    const int cy = static_cast<int>(std::floor(pointer.y() + 0.5));
    const int mid_x = Area.Left + (Area.Right - Area.Left) / 2;
    const int mid_y = Area.Top + (Area.Bottom - Area.Top) / 2;
    if (n == 0) {
        return n;
    }
    if (n == 1) {
        return cx > mid_x ? n : 0;
    }
    if (cx <= mid_x) {
        return cy <= mid_y ? 0 : 1;
    }
    if (cy > mid_y || n == 2) {
        return n;
    }
    return 2;
}

void TContainer::InsertTile(TileList& list, std::unique_ptr<TMonitorItem> tile) {
    RemoveTilesOf(list, tile.get());
    while (!list.empty() && static_cast<int>(list.size()) >= MaxWins) {
        DeleteTile(list, list.begin());
    }
    const std::size_t slot = InsertSlot(list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(slot), std::move(tile));
}

void TContainer::InsertTile(std::vector<TMonitorItem*>& items, TMonitorItem* tile) {
    RemoveTilesOf(items, tile);
    while (!items.empty() && static_cast<int>(items.size()) >= MaxWins) {
        items.front()->DropThumbnail();  // a preview drops only its thumbnail
        items.erase(items.begin());
    }
    const std::size_t slot = InsertSlot(items.size());
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(slot), tile);
}

void TContainer::LayoutItems() {
    const std::vector<TMonitorItem*> list = GetItems();
    const std::size_t n = list.size();
    if (n == 0 || n > 4) {
        return;
    }
    const double s = DisplayRecord->Scale / 100.0;
    const int b = common::TileBorder;
    const int w = Area.Right - Area.Left;
    const int h = Area.Bottom - Area.Top;
    common::TSize fitted{w, h};
    common::FitSize(fitted, common::TSize{w - 3 * b, h - 3 * b});
    const int fw = fitted.cx;
    const int fh = fitted.cy;
    auto trunc = [](double v) { return static_cast<int>(v); };
    const int x_left = trunc(Area.Left + s * ((w - fw) / 2 - 1.5 * b));
    const int x_right = trunc(Area.Left + s * w * 0.5 + b / 2);
    const int y_two = trunc(Area.Top + s * ((h - fh) / 2 - b));
    const int y_top = trunc(Area.Top + s * ((h - fh) / 2 - 1.5 * b));
    const int y_bottom = trunc(Area.Top + s * h * 0.5 + 0.5 * b);
    const int half_width = fw / 2 + 2 * b;
    const int full_height = fh + 2 * b;
    const int half_height = fh / 2 + 2 * b;
    switch (n) {
        case 1:
            list[0]->MoveTo(Area.Left, Area.Top, h, w);
            break;
        case 2:
            list[0]->MoveTo(x_left, y_two, full_height, half_width);
            list[1]->MoveTo(x_right, y_two, full_height, half_width);
            break;
        case 3:
            list[0]->MoveTo(x_left, y_top, half_height, half_width);
            list[1]->MoveTo(x_left, y_bottom, half_height, half_width);
            list[2]->MoveTo(x_right, y_top, full_height, half_width);
            break;
        default:
            list[0]->MoveTo(x_left, y_top, half_height, half_width);
            list[1]->MoveTo(x_left, y_bottom, half_height, half_width);
            list[2]->MoveTo(x_right, y_top, half_height, half_width);
            list[3]->MoveTo(x_right, y_bottom, half_height, half_width);
            break;
    }
}

bool TContainer::HasWin(TVisibleWin* win) const {
    const TileList& tiles = Tiles();
    return std::any_of(tiles.begin(), tiles.end(), [&](const auto& tile) { return tile->Win == win; });
}

std::vector<TMonitorItem*> TContainer::GetItems() const {
    return DragOverWin != nullptr ? Items : GetItemsOfScreen();
}

std::vector<TMonitorItem*> TContainer::GetItemsOfScreen() const {
    std::vector<TMonitorItem*> tiles;
    for (const auto& tile : Tiles()) {
        tiles.push_back(tile.get());
    }
    return tiles;
}

void TContainer::RefreshNavBar() {
    NavForm->RefreshBar();
}

bool TContainer::PagePpt(int key) {
    const TileList& tiles = Tiles();
    const auto shown = std::find_if(tiles.begin(), tiles.end(),
                                    [](const auto& tile) { return tile->Win->Player != nullptr; });
    if (shown == tiles.end()) {
        return false;
    }
    TVisibleWin* win = (*shown)->Win;
    const platform::x11::WindowId slide_show = win->Player->Handle;
    if (win == SnapshotWin) {
        // The other screen keeps the slide as it was before the page turns.
        SetSnapshotBmp(common::CaptureWindow(slide_show));
        if (TContainer* other = Other()) {
            other->CoverForm->ShowSnapshot(*SnapshotBmp, SnapshotTime);
        }
    }
    common::SendKeyToWindow(slide_show, key < 39 ? kVkPrior : kVkNext, 0);
    QTimer::singleShot(kForegroundAgainMs, StationForm, [] {
        if (StationForm != nullptr) {
            StationForm->activateWindow();
        }
    });
    return true;
}

void CreateContainers(common::TNvDisplay* left, common::TNvDisplay* right) {
    board::SetContainerServices(&container_services);
    LeftContainer = std::make_unique<TContainer>(left);
    RightContainer = std::make_unique<TContainer>(right);
    if (StationForm != nullptr) {
        const int w = StationForm->width();
        const int h = StationForm->height();
        LeftContainer->Area = common::TRect{0, 0, w / 2, h};
        RightContainer->Area = common::TRect{w / 2, 0, 2 * (w / 2), h};
    }
}

void DestroyContainers() {
    LeftMonitorItemVtr.clear();
    RightMonitorItemVtr.clear();
    LeftContainer.reset();
    RightContainer.reset();
    board::SetContainerServices(nullptr);
}

}  // namespace kv
