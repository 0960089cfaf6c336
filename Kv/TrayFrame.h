#pragma once
// A tile's window dial on its screen's cover: a face whose centre opens and closes a ring of six sectors,
// each offering one command for the tile's window, and which drags the dial inside its tile. The ring
// closes by itself 1801 ticks of 100 ms after the last command. Main thread only.

#include <QPointF>
#include <QPointer>
#include <QPolygonF>
#include <QWidget>
#include <array>
#include <functional>

#include "Common/FormTimer.h"

namespace kv {

class TContainer;
class TCoverForm;
class TImageControl;
struct TMonitorItem;

class TTrayFrame : public QWidget {
  public:
    static constexpr int kSize = 220;
    static constexpr int kFaceLeft = 10;  // the face and the ring at (10, 10) in the frame
    static constexpr int kFaceSize = 200;
    static constexpr int kCentreRadius = 30;
    static constexpr int kCollapseTicks = 1801;

    // The commands by button index (Tag).
    enum Command { PLAY, STOP, SNAPSHOT, SNAPSHOT_STOP, BROADCAST, BROADCAST_STOP, POPUP, EXCHANGE, ANNOTATE, CLOSE };
    static constexpr int kCommandCount = 10;
    // The sector of each command.
    static constexpr std::array<int, kCommandCount> kSectorOf = {0, 0, 1, 1, 4, 4, 1, 3, 2, 5};

    // The cover is the owner; the parent is the cover's layout.
    TTrayFrame(TCoverForm* cover, QWidget* parent, TMonitorItem* tile);
    ~TTrayFrame() override;

    // The face's pictures and which commands show, from the tile's window and the shared marks.
    void UpdateButtons();
    void DoCommand(TImageControl* button);

    // The face's events, in face coordinates (0 to 200 both ways).
    void MonitorImgMouseDown(Qt::MouseButton button, Qt::MouseButtons shift, float X, float Y);
    void MonitorImgMouseMove(Qt::MouseButtons shift, float X, float Y);
    void MonitorImgMouseUp(Qt::MouseButton button, Qt::MouseButtons shift, float X, float Y);
    void MonitorImgClick();
    void MouseImgMouseLeave();
    void Timer1Timer();

    // The tile goes (or went): from here on the dial touches nothing, takes no input and is deleted from
    // the event loop, so a command that removes its own tile may still be running in it.
    void Dispose();

    bool RingOpen() const;
    // The command button of the first sector holding the face point that shows one; null when none.
    TImageControl* VisibleButtonAt(QPoint point) const;
    static bool OnCentre(QPoint point);
    // The first sector (0 to 5) whose closed triangle holds the point, -1 when none.
    int SectorAt(QPoint point) const;

    // The dial's own pointer events, bound by the cover: the sender, the button, the buttons held (the
    // shift state) and the point in face coordinates.
    using ButtonEvent = std::function<void(TTrayFrame*, Qt::MouseButton, Qt::MouseButtons, float, float)>;
    using MoveEvent = std::function<void(TTrayFrame*, Qt::MouseButtons, float, float)>;
    ButtonEvent OnMouseDown;
    ButtonEvent OnMouseUp;
    MoveEvent OnMouseMove;

    // The frame's parts, as designed.
    QWidget* BtnRect = nullptr;
    TImageControl* Image1 = nullptr;
    common::FormTimer Timer1{100};
    TImageControl* MouseImg = nullptr;
    TImageControl* MonitorImg = nullptr;

    int CollapseTicks = 0;
    bool Dragged = false;
    std::array<QPolygonF, 6> SectorPaths;
    QPoint DownPoint;
    std::array<TImageControl*, kCommandCount> Buttons{};
    TMonitorItem* Tile = nullptr;  // null once disposed

  protected:
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // The container of the cover and the other one.
    TContainer* Here() const;
    TContainer* There() const;
    void ShapeChanged();
    void ShowFace(bool lit);
    void CommandPlay();
    void CommandSnapshot();
    void CommandBroadcast();
    void CommandPopup();
    void CommandExchange();
    void CommandAnnotate();
    void CommandClose();

    TCoverForm* cover_;
};

}  // namespace kv
