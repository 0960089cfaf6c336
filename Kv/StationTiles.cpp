// TStationForm::UpdateTiles: registers, animates and fits the live thumbnails of one teaching screen.
#include <optional>

#include "Common/Utils.h"
#include "Kv/Container.h"
#include "Kv/MonitorItem.h"
#include "Kv/StationForm.h"
#include "Kv/TrayFrame.h"
#include "Kv/VisibleWin.h"

namespace kv {

namespace x11 = platform::x11;

namespace {

constexpr int kNarrowestSource = 241;
constexpr int kSettledStep = 6;
constexpr int kMovingSteps = 5;
constexpr std::int64_t kYoungMs = 10000;

// Young windows get a fresh thumbnail every tenth pass in which they were met.
bool IsYoung(const TVisibleWin& window) {
    return common::NowMs() - window.CreateTime <= kYoungMs &&
           (window.WinClass == QLatin1String("PPTFrameClass") || !window.Player ||
            window.WinClass == QLatin1String("OpusApp"));
}

bool HasOwner(x11::WindowId window) {
    const std::optional<x11::WindowInfo> info = x11::Describe(window);
    return info && info->owner != 0;
}

bool Register(TMonitorItem& tile, const TVisibleWin& shown, x11::WindowId destination) {
    tile.Thumbnail = x11::RegisterThumbnail(destination, shown.Handle);
    if (tile.Thumbnail == 0) {
        return false;
    }
    tile.ThumbSource = shown.Handle;
    tile.ThumbSeenCount = shown.SeenCount;
    tile.ShownSize = {};
    if (tile.Dial != nullptr) {
        tile.Dial->UpdateButtons();
    }
    return true;
}

// Each edge inset by 2 and times the scale, truncated.
common::TRect ScaledBox(const common::TRect& box, double scale) {
    return common::TRect{static_cast<int>((box.Left + 2) * scale), static_cast<int>((box.Top + 2) * scale),
                         static_cast<int>((box.Right - 2) * scale),
                         static_cast<int>((box.Bottom - 2) * scale)};
}

int Between(int from, int to, int step) {
    return from + (to - from) * step / kMovingSteps;
}

}  // namespace

void TStationForm::UpdateTiles(TContainer* container, bool& changed) {
    const double scale = container->DisplayRecord->Scale / 100.0;
    const x11::WindowId destination = static_cast<x11::WindowId>(winId());
    for (TMonitorItem* tile : container->GetItems()) {
        const TVisibleWin& shown = tile->Win->Player ? *tile->Win->Player : *tile->Win;
        if (HasOwner(shown.Handle) && shown.Title != QStringLiteral("Lumora投屏")) {
            break;
        }
        if (container->DragOverWin == tile->Win) {
            if (tile->Thumbnail != 0) {
                tile->DropThumbnail();
                changed = true;
            }
            continue;
        }
        if (tile->Thumbnail != 0) {
            const bool slide_show_switched = tile->ThumbSource != shown.Handle;
            const bool young_refresh =
                IsYoung(shown) && shown.SeenCount % 10 == 0 && shown.SeenCount != tile->ThumbSeenCount;
            if (slide_show_switched || young_refresh) {
                tile->DropThumbnail();
                tile->ShownSize = {};
            }
        }
        if (tile->Thumbnail == 0 && !Register(*tile, shown, destination)) {
            continue;
        }
        std::optional<x11::Size> source = x11::ThumbnailSourceSize(tile->Thumbnail);
        if (!source) {
            tile->DropThumbnail();
            if (!Register(*tile, shown, destination)) {
                continue;
            }
            source = x11::ThumbnailSourceSize(tile->Thumbnail);
            if (!source) {
                continue;
            }
        }
        if (source->width < kNarrowestSource) {
            continue;
        }
        const common::TSize source_size{source->width, source->height};
        if (tile->SettleStep >= kSettledStep && source_size == tile->ShownSize) {
            continue;
        }
        tile->ThumbRect = common::TRect{0, 0, source->width, source->height};
        if (tile->SettleStep < kMovingSteps) {
            const common::TRect& home = tile->HomeRect;
            const common::TRect& target = tile->TileRect;
            const int step = tile->SettleStep;
            const common::TRect box{
                Between(home.Left, target.Left, step), Between(home.Top, target.Top, step),
                Between(home.Right, target.Right, step), Between(home.Bottom, target.Bottom, step)};
            common::FitRect(tile->ThumbRect, ScaledBox(box, scale));
            ++tile->SettleStep;
        } else {
            tile->HomeRect = tile->TileRect;
            common::FitRect(tile->ThumbRect, ScaledBox(tile->TileRect, scale));
            ++tile->SettleStep;
            tile->ShowDial();
            changed = true;
        }
        x11::ThumbnailProperties properties;
        const common::TRect& r = tile->ThumbRect;
        properties.destination = x11::Rect{r.Left, r.Top, r.Right, r.Bottom};
        properties.visible = true;
        properties.client_only = true;
        x11::UpdateThumbnail(tile->Thumbnail, properties);
        tile->ShownSize = source_size;
    }
}

}  // namespace kv
