#include "Kv/MonitorItem.h"

#include "Kv/Container.h"
#include "Kv/CoverForm.h"
#include "Kv/TrayFrame.h"

namespace kv {

TileList LeftMonitorItemVtr;
TileList RightMonitorItemVtr;

TMonitorItem::TMonitorItem(TContainer* container, TVisibleWin* win, int left, int top, int width, int height)
    : Container(container), Win(win), HomeRect{left, top, left + width, top + height} {}

TMonitorItem::~TMonitorItem() {
    Release();
}

void TMonitorItem::DropThumbnail() {
    if (Thumbnail != 0) {
        platform::x11::UnregisterThumbnail(Thumbnail);
        Thumbnail = 0;
    }
}

void TMonitorItem::Release() {
    if (Dial) {
        Dial->Dispose();  // it may be handling the click that removes this tile
    }
    Dial = nullptr;
    DropThumbnail();
}

void TMonitorItem::MoveTo(int left, int top, int height, int width) {
    const common::TRect wanted{left, top, left + width, top + height};
    if (TileRect == wanted) {
        return;
    }
    SettleStep = 0;
    TileRect = wanted;
    if (Dial != nullptr) {
        Dial->move(TileRect.Right - 90, static_cast<int>(top + (height - Dial->height()) * 0.5));
    }
}

void TMonitorItem::ShowDial() {
    if (Dial == nullptr) {
        Dial = Container->CoverForm->CreateTrayFrame(this);
    }
    Dial->move(static_cast<int>(TileRect.Right - Container->GetAreaLeft() - Dial->width()),
               static_cast<int>(TileRect.Top + (TileRect.Height() - Dial->height()) * 0.5));
    Dial->show();
}

}  // namespace kv
