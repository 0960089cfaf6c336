#pragma once
// One teaching screen: its display, its navigation bar, cover and board, the tiling settings, and the
// operations that put window tiles on the screen, take them off and lay them out. Main thread only.

#include <atomic>
#include <memory>
#include <vector>

#include "Board/ContainerServices.h"
#include "Common/Geometry.h"
#include "Common/NvDisplay.h"
#include "Kv/MonitorItem.h"
#include "platform/x11/Windows.h"

namespace board {
class TBoardForm;
}

namespace kv {

class TCoverForm;
class TNavForm;
class TVisibleWin;

class TContainer : public board::BoardContainer {
  public:
    // Creates the navigation bar and the cover (shown) and the board (not shown), all top-level windows
    // transient for the station form.
    explicit TContainer(common::TNvDisplay* display);
    ~TContainer() override;
    TContainer(const TContainer&) = delete;
    TContainer& operator=(const TContainer&) = delete;

    // board::BoardContainer
    const common::TNvDisplay* Display() const override { return DisplayRecord; }
    board::TBoardForm* BoardForm() const override { return Board.get(); }

    void AddWin(TVisibleWin* win);
    void RemoveWin(TVisibleWin* win);
    bool TakeWin(TVisibleWin* win);
    // On the screen's tile list or on Items.
    void RemoveTilesOf(TileList& list, TMonitorItem* tile);
    void RemoveTilesOf(std::vector<TMonitorItem*>& items, TMonitorItem* tile);
    void InsertTile(TileList& list, std::unique_ptr<TMonitorItem> tile);
    // Takes the tile out of the screen's tile list (and out of a drag's Items) with its thumbnail
    // unregistered, for the caller to keep or free; null when the list does not hold it.
    std::unique_ptr<TMonitorItem> DetachTile(TMonitorItem* tile);
    void InsertTile(std::vector<TMonitorItem*>& items, TMonitorItem* tile);
    void LayoutItems();
    bool HasWin(TVisibleWin* win) const;
    // Items while a drag is over the screen, else the screen's tiles.
    std::vector<TMonitorItem*> GetItems() const;
    // The screen's tile list as pointers (the start of a drag's Items).
    std::vector<TMonitorItem*> GetItemsOfScreen() const;
    int GetAreaLeft() const { return Area.Left; }
    int GetAreaTop() const { return Area.Top; }
    void RefreshNavBar();
    bool PagePpt(int key);

    // The screen's tile list (LeftMonitorItemVtr for LeftContainer, else RightMonitorItemVtr).
    TileList& Tiles() const;
    TContainer* Other() const;

    common::TNvDisplay* DisplayRecord = nullptr;
    std::unique_ptr<TNavForm> NavForm;
    std::unique_ptr<TCoverForm> CoverForm;
    std::unique_ptr<board::TBoardForm> Board;
    int MaxWins = 1;
    TVisibleWin* DragOverWin = nullptr;
    // Read by the scan thread too.
    std::atomic<platform::x11::WindowId> FreeWin{0};
    // The cover's native window, for the scan thread.
    std::atomic<platform::x11::WindowId> CoverWindow{0};
    std::vector<TMonitorItem*> Items;
    common::TRect Area;

  private:
    // Deletes the tile at it from the screen's list; a preview in Items that refers to it goes too.
    TileList::iterator DeleteTile(TileList& list, TileList::iterator it);
    // Where the pointer puts a new tile among n.
    std::size_t InsertSlot(std::size_t n) const;
};

extern std::unique_ptr<TContainer> LeftContainer;
extern std::unique_ptr<TContainer> RightContainer;

// Creates the two containers over the teaching displays and registers them (and the station form's bounds)
// for the boards; the station form's first show does it.
void CreateContainers(common::TNvDisplay* left, common::TNvDisplay* right);
void DestroyContainers();

}  // namespace kv
