#include "Kv/VisibleWin.h"

#include <algorithm>

#include "Common/Utils.h"

namespace kv {

std::map<WindowId, std::unique_ptr<TVisibleWin>> VisibleWinMap;
std::map<WindowId, TVisibleWin*> PlayerWinMap;
std::map<WindowId, std::int32_t> DialogWinMap;
std::vector<TVisibleWin*> VisibleWinVtr;

TVisibleWin* SnapshotWin = nullptr;
std::shared_ptr<const QImage> SnapshotBmp;
std::int64_t SnapshotTime = 0;
TVisibleWin* BoardcastWin = nullptr;

TVisibleWin::TVisibleWin(WindowId handle, const common::TRect& frame, const QString& title,
                         const QString& win_class, int z_index, std::uint32_t process_id)
    : Handle(handle),
      ProcessId(process_id),
      WinClass(win_class),
      Title(title),
      Frame(frame),
      ZIndex(z_index),
      CreateTime(common::NowMs()) {}

void SetSnapshotBmp(QImage picture) {
    SnapshotBmp = std::make_shared<const QImage>(std::move(picture));
    SnapshotTime = common::NowMs();
}

namespace {

void ClearMarksOf(const TVisibleWin* record) {
    if (record == nullptr) {
        return;
    }
    if (SnapshotWin == record) {
        SnapshotWin = nullptr;
    }
    if (BoardcastWin == record) {
        BoardcastWin = nullptr;
    }
}

}  // namespace

void DestroyVisibleWin(WindowId handle) {
    auto entry = VisibleWinMap.find(handle);
    if (entry == VisibleWinMap.end()) {
        return;
    }
    std::unique_ptr<TVisibleWin> record = std::move(entry->second);
    VisibleWinMap.erase(entry);
    VisibleWinVtr.erase(std::remove(VisibleWinVtr.begin(), VisibleWinVtr.end(), record.get()),
                        VisibleWinVtr.end());
    if (record->Player) {
        PlayerWinMap.erase(record->Player->Handle);
        ClearMarksOf(record->Player.get());
        record->Player.reset();
    }
    ClearMarksOf(record.get());
}

}  // namespace kv
