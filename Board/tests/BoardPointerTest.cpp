// Strokes from the mouse, the touch screen and the pen: what the page records and what the board paints.
#include <QTemporaryDir>

#include "Board/BoardClock.h"
#include "Board/BoardImage.h"
#include "Board/BoardRectangle.h"
#include "Board/PageList.h"
#include "BoardFormTestSupport.h"
#include "BoardTestSupport.h"

namespace board::testing_support {
namespace {

class PointerTest : public SingleBoardTest {
  protected:
    const TOperation& LastOperation() { return *Page().Operations.back(); }
    std::vector<TOperationPoint> PointsOf(const TOperation& op) {
        std::vector<TOperationPoint> points;
        for (const TOperationSegment& segment : op.Segments) {
            points.insert(points.end(), segment.Points.begin(), segment.Points.end());
        }
        return points;
    }
};

TEST_F(PointerTest, AMouseStrokeLeavesRedInkAlongItsPath) {
    board->PenModel = 1;  // hard pen: a solid line
    std::vector<QPoint> path;
    for (int x = 100; x <= 300; x += 20) {
        path.emplace_back(x, 150);
    }
    SendMouse(board, QEvent::MouseButtonPress, path.front(), Qt::LeftButton, Qt::LeftButton);
    for (size_t i = 1; i < path.size(); ++i) {
        SendMouse(board, QEvent::MouseMove, path[i], Qt::NoButton, Qt::LeftButton);
    }
    // While drawing, the piece is on the form only.
    EXPECT_TRUE(IsRed(Painted(board).pixel(200, 150)));
    EXPECT_EQ(qAlpha(board->InkBitmap.pixel(200, 150)), 0);
    SendMouse(board, QEvent::MouseButtonRelease, path.back(), Qt::LeftButton, Qt::NoButton);

    ASSERT_EQ(Page().Operations.size(), 1u);
    const TOperation& op = LastOperation();
    EXPECT_EQ(op.Kind, kHardPen);
    EXPECT_EQ(op.Thickness, 3);
    EXPECT_EQ(op.Color, 0);
    EXPECT_EQ(PointsOf(op).size(), path.size());
    EXPECT_EQ(Page().MaxX, 300);
    EXPECT_EQ(Page().MaxY, 150);
    EXPECT_EQ(board->GestureState, 0);
    const QImage painted = Painted(board);
    for (int x = 100; x <= 300; x += 10) {
        EXPECT_TRUE(IsRed(painted.pixel(x, 150))) << x;
        EXPECT_TRUE(IsRed(board->InkBitmap.pixel(x, 150))) << x;
    }
    EXPECT_TRUE(IsGreenBoard(painted.pixel(200, 170)));
    EXPECT_TRUE(IsGreenBoard(painted.pixel(330, 150)));
    EXPECT_TRUE(board->UndoImg->isEnabled());
}

TEST_F(PointerTest, ASoftPenStrokeIsStampedIntoTheInkAtRelease) {
    board->WidthIndex = 2;
    MouseStroke(board, {QPoint(100, 200), QPoint(130, 200), QPoint(160, 200), QPoint(190, 200)});
    const TOperation& op = LastOperation();
    EXPECT_EQ(op.Kind, kSoftPen);
    EXPECT_EQ(op.Thickness, 9);
    EXPECT_TRUE(IsRed(Painted(board).pixel(145, 200)));
}

TEST_F(PointerTest, MouseEventsJustAfterATouchAreIgnored) {
    struct Case {
        uint32_t since_touch_ms;
        bool handled;
    };
    for (const Case c :
         {Case{0, false}, Case{150, false}, Case{199, false}, Case{200, true}, Case{1000, true}}) {
        SCOPED_TRACE(c.since_touch_ms);
        const size_t before = Page().Operations.size();
        board->PenRect->show();
        board->LastTouchTime = timeGetTime() - c.since_touch_ms;
        SendMouse(board, QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton, Qt::LeftButton);
        EXPECT_FALSE(board->PenRect->isVisible());  // the panels close in either case
        SendMouse(board, QEvent::MouseButtonRelease, QPointF(100, 100), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(Page().Operations.size(), before + (c.handled ? 1 : 0));
    }
}

TEST_F(PointerTest, AFingerDrawsAndTheMouseCopyOfItIsIgnored) {
    board->PenModel = 1;
    SendTouch(board, QEvent::TouchBegin, {{1, QEventPoint::Pressed, QPointF(100, 250)}});
    // The system's mouse copy of the same contact.
    SendMouse(board, QEvent::MouseButtonPress, QPointF(100, 250), Qt::LeftButton, Qt::LeftButton);
    for (int x = 120; x <= 260; x += 20) {
        SendTouch(board, QEvent::TouchUpdate, {{1, QEventPoint::Updated, QPointF(x, 250)}});
        SendMouse(board, QEvent::MouseMove, QPointF(x, 250), Qt::NoButton, Qt::LeftButton);
    }
    EXPECT_EQ(board->GestureState, 1);
    SendTouch(board, QEvent::TouchEnd, {{1, QEventPoint::Released, QPointF(260, 250)}});
    SendMouse(board, QEvent::MouseButtonRelease, QPointF(260, 250), Qt::LeftButton, Qt::NoButton);

    ASSERT_EQ(Page().Operations.size(), 1u);
    EXPECT_EQ(PointsOf(LastOperation()).size(), 9u);
    EXPECT_EQ(board->GestureState, 0);
    EXPECT_NE(board->LastTouchTime, 0u);
    EXPECT_TRUE(IsRed(Painted(board).pixel(180, 250)));
}

TEST_F(PointerTest, APenDrawsLikeAFinger) {
    board->PenModel = 1;
    SendPen(board, QEvent::TabletPress, QPointF(50, 300), Qt::LeftButton, Qt::LeftButton);
    SendPen(board, QEvent::TabletMove, QPointF(120, 300), Qt::NoButton, Qt::LeftButton);
    SendPen(board, QEvent::TabletMove, QPointF(180, 300), Qt::NoButton, Qt::NoButton);  // hovering
    SendPen(board, QEvent::TabletRelease, QPointF(120, 300), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(Page().Operations.size(), 1u);
    EXPECT_EQ(PointsOf(LastOperation()).size(), 2u);
    EXPECT_TRUE(IsRed(Painted(board).pixel(90, 300)));
    EXPECT_FALSE(IsRed(Painted(board).pixel(160, 300)));
}

TEST_F(PointerTest, AVShapedSoftStrokeSplitsPastItsTip) {
    // Down-right to the tip at (200, 200), then up-right: a turn of 90 degrees.
    std::vector<QPoint> path;
    for (int i = 0; i <= 10; ++i) {
        path.emplace_back(100 + 10 * i, 100 + 10 * i);
    }
    for (int i = 1; i <= 6; ++i) {
        path.emplace_back(200 + 10 * i, 200 - 10 * i);
    }
    MouseStroke(board, path);
    const TOperation& op = LastOperation();
    ASSERT_EQ(op.Segments.size(), 2u);
    // The split comes with (220, 180), about 30 pixels past the tip: from (190, 190) on the first arm it
    // lies 30 or more away and turns by more than 60 degrees. The new run begins at the point sampled
    // just before, (210, 190).
    const std::vector<TOperationPoint>& first_run = op.Segments[0].Points;
    const std::vector<TOperationPoint>& second_run = op.Segments[1].Points;
    EXPECT_EQ(first_run.back().X, 210);
    EXPECT_EQ(first_run.back().Y, 190);
    ASSERT_GE(second_run.size(), 2u);
    EXPECT_EQ(second_run[0].X, 210);
    EXPECT_EQ(second_run[0].Y, 190);
    EXPECT_EQ(second_run[0].Stamp, first_run.back().Stamp);
    EXPECT_EQ(second_run[1].X, 220);
    EXPECT_EQ(second_run.back().X, 260);
}

TEST_F(PointerTest, GentleTurnsAndSmallZigzagsKeepOneRun) {
    struct Case {
        const char* name;
        std::vector<QPoint> path;
    };
    std::vector<QPoint> arc;
    for (int degrees = 0; degrees <= 50; degrees += 5) {
        const double radians = degrees * 3.14159265358979 / 180.0;
        arc.emplace_back(100 + static_cast<int>(200 * std::sin(radians)),
                         300 - static_cast<int>(200 * std::cos(radians)) + 200);
    }
    std::vector<QPoint> zigzag;
    for (int i = 0; i < 12; ++i) {
        zigzag.emplace_back(300 + (i % 2 == 0 ? 0 : 20), 100 + (i % 3) * 5);
    }
    for (const Case& c : {Case{"arc", arc}, Case{"zigzag", zigzag}}) {
        SCOPED_TRACE(c.name);
        MouseStroke(board, c.path);
        EXPECT_EQ(LastOperation().Segments.size(), 1u);
    }
}

TEST_F(PointerTest, RepeatedSamplesCountForTheSoftPenOnly) {
    struct Case {
        int pen_model;
        size_t points;
    };
    for (const Case c : {Case{1, 2u}, Case{0, 3u}}) {
        board->PenModel = c.pen_model;
        SendMouse(board, QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton, Qt::LeftButton);
        SendMouse(board, QEvent::MouseMove, QPointF(110.4, 100), Qt::NoButton, Qt::LeftButton);
        SendMouse(board, QEvent::MouseMove, QPointF(110.8, 100), Qt::NoButton, Qt::LeftButton);
        SendMouse(board, QEvent::MouseButtonRelease, QPointF(110, 100), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(PointsOf(LastOperation()).size(), c.points) << "pen model " << c.pen_model;
    }
}

TEST_F(PointerTest, AStrokeIsKeptInCanvasPixelsOfTheView) {
    board->Zoom = 2.0;
    board->ScrollX = 100;
    board->ScrollY = 10;
    MouseStroke(board, {QPoint(50, 60), QPoint(51, 61), QPoint(91, 81)});
    const std::vector<TOperationPoint> points = PointsOf(LastOperation());
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].X, 125);
    EXPECT_EQ(points[0].Y, 40);
    EXPECT_EQ(points[1].X, 125);  // trunc(51 / 2) + 100
    EXPECT_EQ(points[2].X, 145);
    EXPECT_EQ(points[2].Y, 50);
    EXPECT_EQ(Page().MaxX, 145);  // trunc(91 / 2 + 100)
    EXPECT_EQ(Page().MaxY, 50);
}

TEST_F(PointerTest, AReleaseWithoutAStrokeChangesNothing) {
    MouseStroke(board, {QPoint(50, 60), QPoint(80, 60)});
    board->Zoom = 2.0;
    board->ScrollX = 100;
    const std::vector<TOperationPoint> before = PointsOf(LastOperation());
    // A press within the touch echo time is dropped; its release comes later and must not convert the
    // finished stroke once more.
    board->LastTouchTime = timeGetTime();
    SendMouse(board, QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton);
    board->LastTouchTime = timeGetTime() - 1000;
    SendMouse(board, QEvent::MouseButtonRelease, QPointF(10, 10), Qt::LeftButton, Qt::NoButton);
    board->PointerUp(20, 20);
    const std::vector<TOperationPoint> after = PointsOf(LastOperation());
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].X, before[i].X);
        EXPECT_EQ(after[i].Y, before[i].Y);
    }
    EXPECT_EQ(board->GestureState, 0);
}

TEST_F(PointerTest, InterruptedStrokesEndInCanvasPixels) {
    const int bar_x = board->BarRect->x() + 100;
    const int bar_y = board->BarRect->y() + 30;
    struct Case {
        const char* name;
        std::function<void(TBoardForm&)> interrupt;
        int gesture_state_after;
    };
    const std::vector<Case> cases = {
        {"released over the tool bar", [&](TBoardForm& b) { b.PointerUp(bar_x, bar_y); }, 1},
        {"released over the open pen panel",
         [&](TBoardForm& b) {
             b.PenRect->show();
             b.PointerUp(b.PenRect->x() + 10, b.PenRect->y() + 10);
         },
         1},
        {"touch cancelled", [](TBoardForm& b) { SendTouch(&b, QEvent::TouchCancel, {}); }, 1},
        {"next press without release", [](TBoardForm& b) { b.PointerDown(600, 100); }, 1},
        {"page switched", [](TBoardForm& b) { b.ShowPage(b.PageIndex); }, 1},
        {"board hidden", [](TBoardForm& b) { b.hide(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board->show();
        board->PenRect->hide();
        board->PenModel = 1;
        board->Zoom = 2.0;
        board->ScrollX = 100;
        board->ScrollY = 0;
        board->PointerDown(50, 100);
        board->PointerMove(90, 100, true);
        const size_t index = Page().Operations.size() - 1;
        c.interrupt(*board);
        const TOperation& op = *Page().Operations[index];
        EXPECT_EQ(op.Segments[0].Points[0].X, 125);
        EXPECT_EQ(op.Segments[0].Points[1].X, 145);
        EXPECT_EQ(op.Segments[0].Points[0].Y, 50);
        EXPECT_EQ(board->GestureState, c.gesture_state_after);
        // Rendered where the view shows canvas x 130..140: form x 60..80.
        board->ShowPage(board->PageIndex);
        board->Zoom = 2.0;
        board->ScrollX = 100;
        EXPECT_TRUE(IsRed(board->InkBitmap.pixel(135, 50)));
        // A later release finds nothing to convert again.
        board->PointerUp(60, 100);
        EXPECT_EQ(op.Segments[0].Points[0].X, 125);
        board->PointerMove(95, 100, true);
        EXPECT_EQ(op.Segments[0].Points.size(), 2u);
        board->GestureState = 0;
    }
}

TEST_F(PointerTest, TheToolBarAndOpenPanelsStartNothing) {
    board->show();
    const size_t before = Page().Operations.size();
    board->PointerDown(board->BarRect->x() + 5, board->BarRect->y() + 5);
    EXPECT_EQ(board->GestureState, 0);
    for (BoardRectangle* panel : {board->PenRect, board->EraserrRect, board->BoardRect}) {
        panel->show();
        board->PointerDown(panel->x() + 5, panel->y() + 5);
        panel->hide();
    }
    EXPECT_EQ(Page().Operations.size(), before);
    EXPECT_EQ(board->GestureState, 0);
    // A touch on the closed pen panel's place draws.
    SendTouch(board, QEvent::TouchBegin,
              {{1, QEventPoint::Pressed, QPointF(board->PenRect->x() + 5, board->PenRect->y() + 5)}});
    EXPECT_EQ(Page().Operations.size(), before + 1);
    SendTouch(board, QEvent::TouchEnd,
              {{1, QEventPoint::Released, QPointF(board->PenRect->x() + 5, board->PenRect->y() + 5)}});
}

TEST_F(PointerTest, ErasersMakeNoPenStroke) {
    MouseStroke(board, {QPoint(50, 60), QPoint(80, 60)});
    for (const int tool : {1, 2}) {
        board->Tool = tool;
        const size_t before = Page().Operations.size();
        MouseStroke(board, {QPoint(100, 100), QPoint(140, 100)});
        // The eraser's own operation, of the eraser's kind, and no pen stroke.
        ASSERT_EQ(Page().Operations.size(), before + 1) << "tool " << tool;
        EXPECT_EQ(Page().Operations.back()->Kind, tool) << "tool " << tool;
        EXPECT_EQ(board->GestureState, 0);
    }
}

TEST_F(PointerTest, OutOfRangeSettingsDrawTheThinnestPenInRed) {
    board->WidthIndex = 7;
    board->ColorIndex = 9;
    board->PenModel = 1;
    MouseStroke(board, {QPoint(100, 100), QPoint(160, 100)});
    EXPECT_EQ(LastOperation().Thickness, 3);
    EXPECT_TRUE(IsRed(Painted(board).pixel(130, 100)));
}

TEST_F(PointerTest, RecomputingTheExtentCountsPensOnly) {
    TPage& page = Page();
    page.AppendOperation(MakeOperation(kHardPen, 3, 0, {Pt(10, 700), Pt(300, 20)}));
    page.AppendOperation(MakeOperation(kLassoErase, 0, 0, {Pt(900, 900), Pt(950, 950)}));
    page.MaxX = 5000;
    TBoardForm::RecomputePageExtent(page);
    EXPECT_EQ(page.MaxX, 300);
    EXPECT_EQ(page.MaxY, 700);
}

}  // namespace
}  // namespace board::testing_support
