#pragma once
// Orvel's floating tool bar ("按钮窗口"): a frameless stay-on-top tool window in the bottom-right corner of the
// primary display's work area, shaped to its visible buttons. Every 100 ms it polls the classroom client for
// a lesson, shows the buttons that apply, lays them out in one row and fades them when the pointer stays away.

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

#include "platform/bus/Bus.h"
#include "platform/x11/Windows.h"
#include "shell/ButtonImage.h"

namespace shell {

class TBtnForm : public QWidget {
  public:
    explicit TBtnForm(QWidget* owner = nullptr);

    void SetOnline(bool value);
    // The first visible, unowned top-level window below the bar whose title begins with "PowerPoint" (kind
    // 0) or "WPS演示 幻灯片放映" (kind 1); 0 when none (SlideShowKind keeps its value).
    platform::x11::WindowId FindSlideshow();

    void HideTimerTimer();
    void HideImageClick();
    void MainImageMouseDown(QPointF at);
    // True when the move starts the bar's system move.
    bool MainImageMouseMove(QPointF at, Qt::MouseButtons buttons);

    // The buttons' commands; the board's close control calls MainImageClick too.
    void MainImageClick();
    void VistrelImageClick();
    void CheckinImageClick();
    void TeamImageClick();
    void PptUpImageClick();
    // A picture another program put into "tmp.jpg" becomes a board page (NAV_CMD_OPEN_BOARD_PICTURE).
    void AddScreenPage();
    // Turns the slide show below the bar one page.
    void PptPage(bool back);
    // The main windows of the multi-view program and of the classroom client; with ask, the teacher is
    // offered a restart when they have gone. 0 when there is none.
    static platform::bus::HWND FindVistrel(bool ask);
    static platform::bus::HWND FindQorRoom(bool ask);

    // The pointer in physical screen pixels (QCursor::pos() unless a test answers).
    void SetCursorProbe(std::function<QPoint()> probe);

    QWidget* BtnLayout = nullptr;
    TButtonImage* VistrelImage = nullptr;
    TButtonImage* MainImage = nullptr;
    TButtonImage* PptUpImage = nullptr;
    TButtonImage* CheckinImage = nullptr;
    TButtonImage* TeamImage = nullptr;
    TButtonImage* HideImage = nullptr;
    QTimer* HideTimer = nullptr;

    bool Online = false;
    bool BarAway = false;
    bool Flag3 = false;  // stored by NAV_CMD_SET_FLAG3, read by nobody
    bool Flag5 = false;
    std::array<TButtonImage*, 4> RowImages{};  // right to left: main, multi-view, classroom, group screens
    bool ButtonsHidden = false;

    bool VistrelInstalled = false;
    bool QorRoomInstalled = false;
    std::int32_t DragStartX = 0;
    std::int32_t DragStartY = 0;
    std::int32_t MissCount = 100;  // no lesson until the first answer
    std::int32_t TickCount = 0;
    std::int32_t IdleTicks = 0;
    int SlideShowKind = 0;  // 0 PowerPoint, 1 WPS

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void LayoutRow();
    void PollLesson();
    void ReShape();
    bool PointerOverButtons() const;
    // The bar stays above the board while the board is open: it is transient for it, else for nothing.
    void SetTransientFor(QWidget* form);

    std::function<QPoint()> cursor_;
};

// How the tool bar asks the teacher a Yes/No question (tests answer it; the program shows a message box).
void SetQuestionDisplay(std::function<bool(const QString& text)> ask);

// Whether the multi-view console ("FMTStationForm", "Polvane控制台") is on the desktop and visible.
bool StationConsoleVisible();

}  // namespace shell
