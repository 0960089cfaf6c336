#pragma once
// A teaching screen's navigation bar: a strip of live window thumbnails between two scroll buttons, the
// command buttons at its right end, and the slide that hides it while its screen shows tiles untouched.

#include <QImage>
#include <QPointF>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "Common/Geometry.h"
#include "platform/x11/Windows.h"

namespace kv {

class TContainer;
class TVisibleWin;

// One cell of the strip.
struct TNavThumb {
    platform::x11::ThumbnailId Thumbnail = 0;
    TVisibleWin* Win = nullptr;
    common::TRect Dest;              // last destination, in the bar window's physical pixels
    const QImage* Icon = nullptr;    // owned by Win
};

// The bar without its cells: 463, or 329 in simple mode.
extern int NavFixedWidth;

// The window's icon, converted once and kept in its record; null when it has none.
const QImage* GetWindowIcon(TVisibleWin* win);

class TNavForm : public QWidget {
  public:
    static constexpr int kCell = 188;
    static constexpr int kSurfaceMargin = 16;

    TNavForm(QWidget* owner, TContainer* container);
    ~TNavForm() override;

    void FormShow();
    // Rebuilds the strip: a thumbnail for each visible cell only.
    void LayoutThumbs();
    // After a scan pass that changed something.
    void RefreshBar();
    int refreshes() const { return refreshes_; }

    // Surface coordinates.
    void FormMouseDown(QPointF point);
    void FormMouseMove(QPointF point, bool left_down);
    void FormMouseUp();
    void Layout1MouseLeave();
    void BkgRectClick();
    void LeftImgClick();
    void RightImgClick();
    // One 30 ms tick of the slide.
    void SlideTick();
    // A page key (33, 34, 37 to 40); true when it ends here.
    bool PageKey(int key);
    void PaintSurface(class QPainter& painter);

    // Strip x of entry i, and whether a cell there shows.
    int CellX(int i) const { return DragOffset - kCell * FirstThumb + kCell * i; }
    bool CellVisible(int x) const { return x >= -177 && x < StripWidth(); }
    int StripWidth() const { return Cells * kCell - 10; }
    // Whether the rounded press point lies in r.
    bool PressIn(const common::TRect& r) const;

    // Starts dragging the window out; a Qt drag unless replaced (tests).
    std::function<void(TVisibleWin*)> StartDrag;

    double PressX = 0;
    double PressY = 0;
    int FirstThumb = 0;
    int DragOffset = 0;
    std::vector<TNavThumb> Thumbs;
    int Cells = 0;
    double Scale = 1.0;
    int IdleTicks = 0;
    int DragState = 0;
    TContainer* Container = nullptr;
    bool LeftImgVisible = false;
    bool RightImgVisible = false;
    QImage LayoutPicture;
    QTimer SlideTimer;

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void EndScroll();
    void ClearThumbs();
    void DragOut(TVisibleWin* win);
    int refreshes_ = 0;
};

}  // namespace kv
