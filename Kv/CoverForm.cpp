#include "Kv/CoverForm.h"

#include "Kv/TrayFrame.h"

namespace kv {

TCoverForm::TCoverForm(QWidget* owner, TContainer* container)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), container_(container) {
    setObjectName(QStringLiteral("CoverForm"));
    setAttribute(Qt::WA_TranslucentBackground);
}

TTrayFrame* TCoverForm::CreateTrayFrame(TMonitorItem* tile) {
    ++TrayFramesCreated;
    return new TTrayFrame(this, tile);  // a child widget: the tile deletes it in Release
}

void TCoverForm::ShowSnapshot(const QImage& picture, std::int64_t stamp) {
    BkgImgPicture = picture;  // a copy of its own
    SnapshotStamp = stamp;
    BkgImgVisible = true;
}

}  // namespace kv
