#pragma once
// A window tile: the live thumbnail of one window on a teaching screen, with its dial.

#include <QPointer>
#include <memory>
#include <vector>

#include "Common/Geometry.h"
#include "platform/x11/Windows.h"

namespace kv {

class TContainer;
class TTrayFrame;
class TVisibleWin;

struct TMonitorItem {
    TMonitorItem(TContainer* container, TVisibleWin* win, int left, int top, int width, int height);
    ~TMonitorItem();
    TMonitorItem(const TMonitorItem&) = delete;
    TMonitorItem& operator=(const TMonitorItem&) = delete;

    // Frees the dial and unregisters the thumbnail.
    void Release();
    // Note the argument order (left, top, height, width).
    void MoveTo(int left, int top, int height, int width);
    void ShowDial();
    // Unregisters the thumbnail, if any.
    void DropThumbnail();

    TContainer* Container = nullptr;
    // A child of the cover form, disposed of by Release; null as well once the cover is gone.
    QPointer<TTrayFrame> Dial;
    platform::x11::WindowId ThumbSource = 0;
    platform::x11::ThumbnailId Thumbnail = 0;
    int ThumbSeenCount = -1;
    TVisibleWin* Win = nullptr;
    common::TSize ShownSize;
    common::TRect TileRect;
    common::TRect HomeRect;
    common::TRect ThumbRect;
    int SettleStep = 0;
};

// The tiles of each teaching screen in layout order; they own their tiles.
using TileList = std::vector<std::unique_ptr<TMonitorItem>>;
extern TileList LeftMonitorItemVtr;
extern TileList RightMonitorItemVtr;

}  // namespace kv
