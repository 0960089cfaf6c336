// The board's view on a real form: touch pan with its elastic margin and spring-back, pinch zoom, the
// mouse pan, the palm erase and the navigator in the corner with its buttons.
#include <QTest>

#include "Board/BoardClock.h"
#include "Board/PageList.h"
#include "BoardFormTestSupport.h"
#include "BoardTestSupport.h"
#include "Common/SysConfig.h"

namespace board::testing_support {
namespace {

class ViewFormTest : public SingleBoardTest {
  protected:
    void SetUp() override {
        SingleBoardTest::SetUp();
        board->PenModel = 1;
    }
    // Two fingers land (the second one after the first has lifted its stroke window), then move.
    void TwoFingers(QPointF a, QPointF b) {
        SendTouch(board, QEvent::TouchBegin, {{1, QEventPoint::Pressed, a}});
        QTest::qWait(110);
        SendTouch(board, QEvent::TouchUpdate,
                  {{1, QEventPoint::Stationary, a}, {2, QEventPoint::Pressed, b}});
    }
    void ThreeFingerPan(QPointF start, QPointF end) {
        const QPointF second = start + QPointF(40, 0);
        const QPointF third = start + QPointF(80, 0);
        TwoFingers(start, second);
        SendTouch(board, QEvent::TouchUpdate,
                  {{1, QEventPoint::Stationary, start},
                   {2, QEventPoint::Stationary, second},
                   {3, QEventPoint::Pressed, third}});
        const QPointF delta = end - start;
        SendTouch(board, QEvent::TouchUpdate,
                  {{1, QEventPoint::Updated, start + delta},
                   {2, QEventPoint::Updated, second + delta},
                   {3, QEventPoint::Updated, third + delta}});
    }
    void LiftAll(const std::vector<QPointF>& at) {
        std::vector<TouchPoint> points;
        for (size_t i = 0; i < at.size(); ++i) {
            points.push_back({static_cast<int>(i) + 1, QEventPoint::Released, at[i]});
        }
        SendTouch(board, QEvent::TouchEnd, points);
    }
};

TEST_F(ViewFormTest, PanBeyondTheEdgeShowsTheElasticMarginAndSpringsBack) {
    // A three-finger pan on a fresh page that puts ScrollX at -100 (the anchor is the two-finger centre,
    // 220): it shows as -39.
    ThreeFingerPan(QPointF(200, 200), QPointF(280, 200));
    EXPECT_EQ(board->GestureState, 3);
    EXPECT_EQ(board->ScrollX, -39);
    EXPECT_EQ(board->ScrollY, 0);
    const QImage during = Painted(board);
    EXPECT_EQ(during.pixel(20, 300), 0xFFFFFFFFu);  // white beyond the page edge
    EXPECT_TRUE(IsGreenBoard(during.pixel(45, 300)));

    // Lifting one finger of three keeps the pan; lifting to fewer ends it and the view springs back.
    SendTouch(board, QEvent::TouchUpdate,
              {{1, QEventPoint::Stationary, QPointF(280, 200)},
               {2, QEventPoint::Stationary, QPointF(320, 200)},
               {3, QEventPoint::Released, QPointF(360, 200)}});
    EXPECT_EQ(board->GestureState, 3);
    LiftAll({QPointF(280, 200), QPointF(320, 200)});
    EXPECT_EQ(board->GestureState, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return board->ScrollX == 0; }, 2000));
    EXPECT_TRUE(IsGreenBoard(Painted(board).pixel(20, 300)));
}

TEST_F(ViewFormTest, SpringBackEndsOnACanvasNarrowerThanTheForm) {
    // A canvas smaller than the screen: the scroll limits stop at 0 and the spring-back settles.
    host.reset();
    Pages.Clear();
    common::SysConfig->MaxWidth = 400;
    common::SysConfig->MaxHeight = 300;
    host = std::make_unique<FakeHost>(1);
    board = host->Left();
    board->OpenBoard(QString(), true, 1);
    EXPECT_EQ(board->CurrentScrollLimits(), QPoint(0, 0));
    ThreeFingerPan(QPointF(300, 200), QPointF(150, 100));
    EXPECT_GT(board->ScrollX, 0);
    LiftAll({QPointF(150, 100), QPointF(190, 100), QPointF(230, 100)});
    EXPECT_TRUE(QTest::qWaitFor([&] { return board->ScrollX == 0 && board->ScrollY == 0; }, 2000));
}

TEST_F(ViewFormTest, PinchZoomStaysBetweenOneAndThree) {
    MouseStroke(board, {QPoint(50, 50), QPoint(600, 400)});  // room to zoom into
    TwoFingers(QPointF(200, 200), QPointF(300, 200));
    EXPECT_EQ(board->GestureState, 2);
    EXPECT_EQ(board->StartDistance, 100);
    SendTouch(board, QEvent::TouchUpdate,
              {{1, QEventPoint::Updated, QPointF(150, 200)}, {2, QEventPoint::Updated, QPointF(350, 200)}});
    EXPECT_DOUBLE_EQ(board->Zoom, 2.0);
    // The anchor (canvas 250, 200) stays under the centre.
    EXPECT_EQ(board->ScrollX, 250 - 125);
    SendTouch(board, QEvent::TouchUpdate,
              {{1, QEventPoint::Updated, QPointF(0, 200)}, {2, QEventPoint::Updated, QPointF(600, 200)}});
    EXPECT_DOUBLE_EQ(board->Zoom, 3.0);
    SendTouch(board, QEvent::TouchUpdate,
              {{1, QEventPoint::Updated, QPointF(240, 200)}, {2, QEventPoint::Updated, QPointF(260, 200)}});
    EXPECT_DOUBLE_EQ(board->Zoom, 1.0);
    LiftAll({QPointF(240, 200), QPointF(260, 200)});
    EXPECT_EQ(board->GestureState, 0);
}

TEST_F(ViewFormTest, PinchFromOnePointWaitsUntilTheFingersPart) {
    TwoFingers(QPointF(200, 200), QPointF(200, 200));
    EXPECT_EQ(board->StartDistance, 0);
    SendTouch(
        board, QEvent::TouchUpdate,
        {{1, QEventPoint::Stationary, QPointF(200, 200)}, {2, QEventPoint::Updated, QPointF(200, 200)}});
    EXPECT_DOUBLE_EQ(board->Zoom, 1.0);
    SendTouch(board, QEvent::TouchUpdate,
              {{1, QEventPoint::Updated, QPointF(180, 200)}, {2, QEventPoint::Updated, QPointF(220, 200)}});
    EXPECT_DOUBLE_EQ(board->Zoom, 1.0);
    SendTouch(board, QEvent::TouchUpdate,
              {{1, QEventPoint::Updated, QPointF(160, 200)}, {2, QEventPoint::Updated, QPointF(240, 200)}});
    EXPECT_DOUBLE_EQ(board->Zoom, 2.0);
    LiftAll({QPointF(160, 200), QPointF(240, 200)});
}

TEST_F(ViewFormTest, SecondFingerSoonAfterAStrokeCancelsIt) {
    MouseStroke(board, {QPoint(50, 300), QPoint(100, 300)});
    const size_t before = Page().Operations.size();
    board->LastTouchTime = 0;
    SendTouch(board, QEvent::TouchBegin, {{1, QEventPoint::Pressed, QPointF(200, 200)}});
    ASSERT_EQ(Page().Operations.size(), before + 1);
    SendTouch(
        board, QEvent::TouchUpdate,
        {{1, QEventPoint::Stationary, QPointF(200, 200)}, {2, QEventPoint::Pressed, QPointF(300, 200)}});
    EXPECT_EQ(Page().Operations.size(), before);
    LiftAll({QPointF(200, 200), QPointF(300, 200)});
}

struct EraseCancelCase {
    const char* name;
    int tool;           // 1 rectangle eraser, 2 lasso
    uint32_t gap_ms;    // from the first finger's operation to the second finger
    bool removed;
};

class EraseCancelTest : public ViewFormTest, public testing::WithParamInterface<EraseCancelCase> {};

TEST_P(EraseCancelTest, AnEraseBegunByTheFirstFingerGoesWhenTheSecondFollowsWithin99Ms) {
    const EraseCancelCase& c = GetParam();
    MouseStroke(board, {QPoint(50, 200), QPoint(400, 200)});
    const size_t before = Page().Operations.size();
    board->Tool = c.tool;
    board->LastTouchTime = 0;
    SendTouch(board, QEvent::TouchBegin, {{1, QEventPoint::Pressed, QPointF(200, 200)}});
    ASSERT_EQ(Page().Operations.size(), before + 1);
    TOperation& erase = *Page().Operations.back();
    ASSERT_EQ(erase.Kind, c.tool == 1 ? kRectErase : kLassoErase);
    if (c.tool == 1) {
        ASSERT_EQ(qAlpha(board->InkBitmap.pixel(200, 200)), 0) << "the square wipes at once";
    }
    if (c.removed) {
        erase.Stamp = timeGetTime() - c.gap_ms;  // as if the first finger had landed gap_ms ago
    } else {
        QTest::qWait(static_cast<int>(c.gap_ms));  // waiting longer than asked keeps the case true
    }
    SendTouch(
        board, QEvent::TouchUpdate,
        {{1, QEventPoint::Stationary, QPointF(200, 200)}, {2, QEventPoint::Pressed, QPointF(300, 200)}});
    EXPECT_EQ(board->GestureState, 2);
    LiftAll({QPointF(200, 200), QPointF(300, 200)});

    ASSERT_EQ(Page().Operations.size(), c.removed ? before : before + 1);
    if (c.removed) {
        EXPECT_EQ(Page().Operations.back()->Kind, kHardPen);
        EXPECT_GT(qAlpha(board->InkBitmap.pixel(200, 200)), 0) << "the wiped ink is back, nothing was finished";
    } else {
        EXPECT_EQ(Page().Operations.back()->Kind, erase.Kind);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EraseCancelTest,
                         testing::Values(EraseCancelCase{"RectangleAt50", 1, 50, true},
                                         EraseCancelCase{"RectangleAt150", 1, 150, false},
                                         EraseCancelCase{"LassoAt50", 2, 50, true},
                                         EraseCancelCase{"LassoAt150", 2, 150, false}),
                         [](const testing::TestParamInfo<EraseCancelCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ViewFormTest, PalmErasesAroundTheFingers) {
    MouseStroke(board, {QPoint(50, 300), QPoint(400, 300)});
    ASSERT_GT(qAlpha(board->InkBitmap.pixel(200, 300)), 0);
    const std::vector<QPointF> palm = {{150, 260}, {250, 260}, {150, 340}, {250, 340}};
    SendTouch(board, QEvent::TouchBegin, {{1, QEventPoint::Pressed, palm[0]}});
    QTest::qWait(110);
    std::vector<TouchPoint> points;
    for (size_t i = 0; i < palm.size(); ++i) {
        points.push_back(
            {static_cast<int>(i) + 1, i == 0 ? QEventPoint::Stationary : QEventPoint::Pressed, palm[i]});
    }
    SendTouch(board, QEvent::TouchUpdate, points);
    EXPECT_EQ(board->GestureState, 4);
    EXPECT_EQ(Page().Operations.back()->Kind, kRectErase);
    EXPECT_EQ(qAlpha(board->InkBitmap.pixel(200, 300)), 0);
    EXPECT_GT(qAlpha(board->InkBitmap.pixel(100, 300)), 0);
    ASSERT_TRUE(board->EraseRect);
    LiftAll(palm);
    EXPECT_FALSE(board->EraseRect);
    EXPECT_EQ(board->GestureState, 0);
}

TEST_F(ViewFormTest, RightButtonPanSpringsBackFromBeyondTheEdge) {
    SendMouse(board, QEvent::MouseButtonPress, QPointF(300, 200), Qt::RightButton, Qt::RightButton);
    SendMouse(board, QEvent::MouseMove, QPointF(400, 200), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(board->ScrollX, -39);
    SendMouse(board, QEvent::MouseButtonRelease, QPointF(400, 200), Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return board->ScrollX == 0; }, 2000));
    EXPECT_TRUE(Page().Operations.empty());  // a pan draws nothing
}

TEST_F(ViewFormTest, NavigatorShowsTheUsedCanvasAndItsButtonsMoveAndZoom) {
    // On a fresh page the navigator shows only its zoom-in button.
    const int W = board->width();
    EXPECT_EQ(board->Thum->ContentWidth, 360);  // 640 x 480 fitted into 480 x 270
    EXPECT_TRUE(board->Thum->NavButtonRects[kNavZoomIn]);
    EXPECT_FALSE(board->Thum->NavButtonRects[kNavRight]);

    // Ink beyond the screen widens the navigator's extent: it shows the page and frames the view.
    board->Tool = 0;
    MouseStroke(board, {QPoint(100, 380), QPoint(200, 380)});
    Page().RaiseExtent(1200, 900);
    board->RefreshNavigator();
    board->repaint();
    EXPECT_EQ(board->Thum->ContentWidth, 360);
    EXPECT_EQ(board->Thum->ContentHeight, 270);
    ASSERT_TRUE(board->Thum->NavButtonRects[kNavRight]);
    const QImage painted = Painted(board);
    const int nav_left = W - 4 - board->Thum->ContentWidth;
    EXPECT_EQ(board->Thum->NavLeft, nav_left);
    // Inside the framed view the page's own green; beyond it the page dimmed.
    EXPECT_TRUE(IsGreenBoard(painted.pixel(nav_left + 20, 20)));
    EXPECT_FALSE(IsGreenBoard(painted.pixel(nav_left + board->Thum->ContentWidth - 60, 200)));

    // Zoom in with the navigator's button, by mouse.
    const common::TRect zoom_in = *board->Thum->NavButtonRects[kNavZoomIn];
    const QPointF button(nav_left + (zoom_in.Left + zoom_in.Right) / 2, (zoom_in.Top + zoom_in.Bottom) / 2);
    SendMouse(board, QEvent::MouseButtonPress, button, Qt::LeftButton, Qt::LeftButton);
    SendMouse(board, QEvent::MouseButtonRelease, button, Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(board->Zoom, 2.0);
    const size_t operations = Page().Operations.size();

    // The right arrow moves half a screen of the view.
    const common::TRect right = *board->Thum->NavButtonRects[kNavRight];
    const QPointF arrow(board->Thum->NavLeft + (right.Left + right.Right) / 2,
                        (right.Top + right.Bottom) / 2);
    SendMouse(board, QEvent::MouseButtonPress, arrow, Qt::LeftButton, Qt::LeftButton);
    SendMouse(board, QEvent::MouseButtonRelease, arrow, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(board->ScrollX, 160);
    EXPECT_EQ(Page().Operations.size(), operations);  // the press drew nothing

    // Pressing zoom-out and releasing elsewhere changes nothing.
    const common::TRect zoom_out = *board->Thum->NavButtonRects[kNavZoomOut];
    const QPointF out(board->Thum->NavLeft + (zoom_out.Left + zoom_out.Right) / 2, 20);
    SendMouse(board, QEvent::MouseButtonPress, out, Qt::LeftButton, Qt::LeftButton);
    SendMouse(board, QEvent::MouseMove, QPointF(50, 300), Qt::NoButton, Qt::LeftButton);
    SendMouse(board, QEvent::MouseButtonRelease, QPointF(50, 300), Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(board->Zoom, 2.0);
    EXPECT_EQ(Page().Operations.size(), operations);
}

}  // namespace
}  // namespace board::testing_support
