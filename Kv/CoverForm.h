#pragma once
// The transparent cover over a teaching screen: it carries the screen's dials and, for the other screen's
// snapshot, the frozen picture BkgImg.

#include <QImage>
#include <QWidget>
#include <cstdint>

namespace kv {

class TContainer;
class TTrayFrame;
struct TMonitorItem;

class TCoverForm : public QWidget {
  public:
    TCoverForm(QWidget* owner, TContainer* container);

    // A new dial for the tile on this cover, owned by the tile.
    TTrayFrame* CreateTrayFrame(TMonitorItem* tile);
    // BkgImg shows the picture; SnapshotStamp is its capture time.
    void ShowSnapshot(const QImage& picture, std::int64_t stamp);

    std::int64_t SnapshotStamp = 0;
    QImage BkgImgPicture;
    bool BkgImgVisible = false;
    int TrayFramesCreated = 0;

  private:
    TContainer* container_;
};

}  // namespace kv
