#pragma once
// The board's navigator: a small picture of the page in which the part on the screen is framed and the
// rest dimmed, with arrow buttons beside the frame and zoom buttons at the top right. It draws and
// hit-tests; what its buttons do is the board's, bound to its six events.

#include <QImage>
#include <QPoint>
#include <QSize>

#include <array>
#include <functional>
#include <optional>

#include "Board/Viewport.h"
#include "Common/Geometry.h"

namespace board {

class TThum {
  public:
    using NavEvent = std::function<void(TThum& sender)>;

    static constexpr int kBitmapWidth = 484;
    static constexpr int kBitmapHeight = 274;
    static constexpr int kContentWidth = 480;
    static constexpr int kContentHeight = 270;

    // Loads the twelve button pictures; a missing one throws EResNotFound.
    TThum();

    TThum(const TThum&) = delete;
    TThum& operator=(const TThum&) = delete;

    // Recomputes the button rectangles and redraws NavBitmap for a view of a form_size board over the
    // extent (EW, EH).
    void UpdateNavigator(const QImage& background, const QImage& ink, double zoom, int scrollX, int scrollY,
                         QSize form_size, QSize extent);

    // The pointer handling of the buttons, with form points; true when the navigator takes the event.
    bool PointerDown(QPoint point);
    bool PointerMove(QPoint point);
    bool PointerUp(QPoint point);

    // Button rectangles in picture coordinates, in NavButton order; empty where a button is not shown.
    std::array<std::optional<common::TRect>, kNavButtonCount> NavButtonRects;
    std::array<QImage, kNavButtonCount> NavNormalBmps;
    std::array<QImage, kNavButtonCount> NavPressedBmps;
    // The button held down, -1 when none.
    int PressedButton = -1;
    QImage NavBitmap;
    // Where the board paints the picture (set by the board's painting).
    int NavLeft = 0;
    int NavTop = 0;
    // Size of the page picture inside NavBitmap.
    int ContentWidth = 0;
    int ContentHeight = 0;

    NavEvent OnNavLeft;
    NavEvent OnNavUp;
    NavEvent OnNavRight;
    NavEvent OnNavDown;
    NavEvent OnNavZoomOut;
    NavEvent OnNavZoomIn;

  private:
    // The button under a form point, or -1.
    int ButtonAt(QPoint point) const;
    void DrawButton(int button, const QImage& picture);
    const NavEvent& EventOf(int button) const;
};

}  // namespace board
