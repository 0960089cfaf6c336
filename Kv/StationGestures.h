#pragma once
// The pointer gestures on the station form's tiles: a tap clicks into the real window at the matching point
// (or shows the next slide of a running show), a drag scrolls it, and a long press picks the window up to be
// carried to either screen, flicked to the other one or flicked off the screens. The form feeds it touch and
// mouse input; the clock is injected, the windows are reached through the window layer. The gesture's state
// that others read (PressedWin, PreviewTile, LastPoint, DragWin, PressTime) lives on the form. Main thread
// only.

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <cstdint>
#include <functional>

#include "Common/FormTimer.h"

namespace kv {

class TContainer;
class TStationForm;
class TVisibleWin;

class TStationGestures {
  public:
    using Clock = std::function<std::int64_t()>;

    enum class TouchAction { Down, Move, Up, Other };
    enum class MouseAction { Down, Move, Up };

    // The clock defaults to NowMs.
    explicit TStationGestures(TStationForm& form, Clock clock = {});
    void UseClock(Clock clock);

    // One touch event of the form: points is the number of touch points, location the first one's.
    void FormTouch(TouchAction action, int points, QPointF location);
    // A mouse event of a half: position inside the layout, the layout's position in the form.
    void LayoutMouse(MouseAction action, QPointF position, QPoint layout_origin, bool left_held);

    void PointerDown(QPoint p);
    void PointerMove(QPoint p);
    void PointerUp(QPoint p);
    void WinClick(QPoint p, TContainer* container);
    void ActivateIfCovered(const TVisibleWin* win);
    void ScrollPressedWin(QPoint p, TContainer* container);

    // The scanner is about to destroy the record: a carry of it ends here.
    void RecordGoing(const TVisibleWin* record);
    // Where DragBmp follows the pointer while a window is carried (form coordinates).
    QPoint DragBmpPoint() const { return drag_bmp_point_; }

    std::int64_t LastTouchTime = 0;
    QPoint PressPoint;
    std::int64_t LastMoveTime = 0;
    // Pixels per millisecond of the latest move or release of a carried window.
    double FlickSpeed = 0;
    bool FlickToOther = false;
    bool TouchMoveBusy = false;
    // 240 x 135 picture of the carried window; null when none is carried.
    QImage DragBmp;
    // After a tap on a running show: 30 checks 100 ms apart, then the station form comes back to the front.
    common::FormTimer ReturnTimer{100};

  private:
    std::int64_t Now() const;
    TContainer* ContainerAt(QPoint p) const;
    // The carry step; the first one after a pick-up neither needs 5 pixels nor measures the speed.
    void Carry(QPoint p, TContainer* container, bool measure);
    void MeasureFlick(QPoint p);
    void ReleaseCarried(QPoint p, TContainer* container);
    void ReleasePress(QPoint p, TContainer* container);
    // Both screens back to their own tiles, the placeholder and the picture freed.
    void EndCarry();
    void ReturnCheck();
    void BringFormToFront();

    TStationForm& form_;
    Clock clock_;
    QPoint drag_bmp_point_;
    int return_checks_ = 0;
    // The carried record was destroyed: the rest of the gesture does nothing.
    bool carry_ended_ = false;
};

}  // namespace kv
