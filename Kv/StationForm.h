#pragma once
// The station form: one borderless form over both teaching screens. Its left half shows the left screen's
// window tiles and its right half the right one's: the halves paint the tile backgrounds and the window layer
// draws the live thumbnails into the form's window. It refreshes the thumbnails every 50 ms, takes windows
// dragged from a navigation bar, turns page keys into slide-show page turns and refuses to close.

#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>

namespace kv {

class TContainer;
class TVisibleWin;
struct TMonitorItem;

// The drag data of a window dragged from a navigation bar: its window id as text. The type stands for the
// source object's class name "TVisibleWin".
inline constexpr const char* kVisibleWinMimeType = "application/x-selvara-tvisiblewin";

class TStationForm : public QWidget {
  public:
    explicit TStationForm(QWidget* owner = nullptr);
    ~TStationForm() override;

    // The thumbnail update of one screen (every 50 ms for each container); changed is set when the form
    // must be repainted.
    void UpdateTiles(TContainer* container, bool& changed);

    // The geometry over the two teaching displays, the board resources, the two containers (first show).
    void FormShow();
    void UpdateTimerTimer();
    // A page key (33, 34, 37 to 40); true when the right container used it, so it goes no further.
    bool PageKey(int key);
    // The page key code of a Qt key event (33, 34, 37 to 40), else 0.
    static int PageKeyCode(const class QKeyEvent* event);

    // A window dragged over a half: the drop action it allows at point (form coordinates), for the record
    // source (null when the drag has no source object any more).
    Qt::DropAction DragOver(QWidget* layout, QPointF point, TVisibleWin* source);
    void DragEnter(QWidget* layout);
    void DragLeave(QWidget* layout);
    void DragDrop(QWidget* layout, QPointF point, TVisibleWin* source);
    // The scanner's UI step is about to destroy the record: a hover that holds it ends as a drag leave does.
    void RecordGoing(const TVisibleWin* record);

    void PaintLayout(QWidget* layout, class QPainter& painter);
    TContainer* ContainerOf(const QWidget* layout) const;

    QWidget* LeftLayout = nullptr;
    QWidget* RightLayout = nullptr;
    QTimer UpdateTimer;
    TVisibleWin* PressedWin = nullptr;
    std::unique_ptr<TMonitorItem> PreviewTile;
    QPoint LastPoint;
    TVisibleWin* DragWin = nullptr;
    // NowMs of the pending press on a tile, 0 when none.
    std::int64_t PressTime = 0;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void EndHover(TContainer* container);
    QPoint CursorInForm(double divisor) const;
    bool shown_once_ = false;
};

extern TStationForm* StationForm;

}  // namespace kv
