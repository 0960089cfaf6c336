#pragma once
// A tile's window dial on its screen's cover form.

#include <QWidget>

namespace kv {

struct TMonitorItem;

class TTrayFrame : public QWidget {
  public:
    static constexpr int kSize = 90;
    TTrayFrame(QWidget* cover, TMonitorItem* tile);

    // Rebuilds the buttons after the tile's thumbnail was registered anew.
    void RefreshButtons() { ++refreshes_; }
    int refreshes() const { return refreshes_; }
    TMonitorItem* Tile() const { return tile_; }

  private:
    TMonitorItem* tile_;
    int refreshes_ = 0;
};

}  // namespace kv
