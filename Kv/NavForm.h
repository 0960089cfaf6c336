#pragma once
// A teaching screen's navigation bar: a strip of live window thumbnails between two scroll buttons, the
// command buttons at its right end, and the slide that hides it while its screen shows tiles untouched.

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "Common/Geometry.h"
#include "Kv/NavDesktop.h"
#include "platform/bus/Bus.h"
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

class TNavForm;

// One of the bar's images: its place on the surface, its Tag (the pair of pictures in NavBtnBmps) and the
// picture it shows.
struct TNavImage {
    QRect Bounds;
    int Tag = 0;
    bool Visible = true;
    bool Enabled = true;
    QImage Picture;
    void (TNavForm::*Click)() = nullptr;
};

// QorRoom's room form, optionally started after asking; 0 when none (No, or ten misses).
platform::bus::HWND FindQorRoom(bool ask, const NavDesktop& desktop);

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

    // The command buttons (NavCommands.cpp).
    void OpenImgClick();
    void LayoutImgClick();
    void ExitImgClick();
    void AboutImgClick();
    void RoomImgClick();
    void TeamImgClick();
    void AirImgClick();
    void RecordImgClick();
    void BoardImgClick();
    void Timer1Timer();
    void OpenImgMouseDown(TNavImage& image);
    void OpenImgMouseUp(TNavImage& image);
    // Every image, LayoutImg first.
    std::vector<TNavImage*> Images();
    // The visible, enabled image under a surface point; null when none.
    TNavImage* ImageAt(QPointF point);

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
    // Every second: the record button's state and QorRoom's browser on top.
    QTimer Timer1;
    TNavImage LayoutImg, AboutImg, ExitImg, OpenImg, RoomImg, TeamImg, AirImg, RecordImg, BoardImg, LeftImg,
        RightImg;
    NavDesktop Desktop;

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void CreateImages(bool simple);
    // Skylo's main form as an X11 window; 0 when it has none.
    platform::x11::WindowId SkyloWindow() const;
    // SKYLO_CMD_QUERY_LIVE; no answer counts as 0.
    platform::bus::LRESULT QueryLive(platform::bus::HWND skylo) const;
    void EndScroll();
    void ClearThumbs();
    void DragOut(TVisibleWin* win);
    int refreshes_ = 0;
    TNavImage* pressed_image_ = nullptr;
};

}  // namespace kv
