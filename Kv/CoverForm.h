#pragma once
// The cover over a teaching screen: a frameless tool window above the station form that carries the
// screen's dials, the up arrow that calls the hidden navigation bar back, and, for the window shown on the
// other screen, its frozen picture (BkgImg) or its live mirror. The window is shaped to what it draws, so
// the tiles below show through and take the clicks everywhere else, with or without a compositor. It also
// turns the page keys into slide-show page turns. Main thread only.

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <cstdint>

#include "Common/FormTimer.h"
#include "Common/Geometry.h"
#include "platform/x11/Windows.h"

namespace kv {

class TContainer;
class TImageControl;
class TTrayFrame;
struct TMonitorItem;

class TCoverForm : public QWidget {
  public:
    TCoverForm(QWidget* owner, TContainer* container);
    ~TCoverForm() override;

    // A new dial for the tile on this cover, owned by the tile.
    TTrayFrame* CreateTrayFrame(TMonitorItem* tile);
    // BkgImg shows the picture; SnapshotStamp is its capture time.
    void ShowSnapshot(const QImage& picture, std::int64_t stamp);

    // A page key (33, 34, 37 to 40); true when the right screen used it, so it goes no further.
    bool PageKey(int key);

    // A dial's centre pressed and released, and the pointer moving over the cover or a dial dragged; the
    // points are in the dial face's coordinates (or the form's, for the form's own moves).
    void DialMouseDown(TTrayFrame* sender, Qt::MouseButton button, Qt::MouseButtons shift, float X, float Y);
    void DialMouseUp(TTrayFrame* sender, Qt::MouseButton button, Qt::MouseButtons shift, float X, float Y);
    void FormMouseMove(TTrayFrame* sender, Qt::MouseButtons shift, float X, float Y);
    void UpImgClick();
    void BoardImgClick();
    void Timer1Timer();

    // Where the cover takes the pointer: the dials' faces, the up arrow and the board icon while shown,
    // all of it while BkgImg shows, and the mirror while it shows.
    QRegion InputShape() const;
    // Where it is drawn at all: the same, but a dial with its ring closed shows only its centre.
    QRegion VisibleShape() const;
    // Applies both shapes to the window when they changed (dials call it when they move, show or hide).
    void UpdateShape();

    // The form's parts, as designed.
    TImageControl* BkgImg = nullptr;
    QWidget* BkgLayout = nullptr;
    TImageControl* UpImg = nullptr;
    TImageControl* BoardImg = nullptr;
    common::FormTimer Timer1{100};

    // The frozen picture for BkgImg and whether BkgImg shows; the display follows them at once through
    // ShowSnapshot, else at the next tick.
    QImage BkgImgPicture;
    bool BkgImgVisible = false;
    int TrayFramesCreated = 0;

    platform::x11::WindowId MirrorSource = 0;
    platform::x11::ThumbnailId MirrorThumb = 0;
    // The mirror's destination, in the window's pixels; empty while none shows.
    common::TRect MirrorRect;
    int GrabX = 0;
    int GrabY = 0;
    QPointer<TTrayFrame> DragDial;
    TContainer* Container = nullptr;
    // NowMs stamp of the frozen picture in BkgImg, 0 while BkgImg holds BkgBmp.
    std::int64_t SnapshotStamp = 0;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TContainer* OtherContainer() const;
    // BkgImg as the fields say.
    void SyncBkgImg();
    void DropMirror();
    // Registers the mirror of source; false when the window layer refused it.
    void ShowMirror(platform::x11::WindowId source);
    void ApplyShape(bool force);
    void Restack();
    QRegion Shape(bool visible) const;

    QRegion applied_input_;
    QRegion applied_visible_;
    bool shape_applied_ = false;
    bool tearing_down_ = false;
    bool restack_pending_ = false;
};

}  // namespace kv
