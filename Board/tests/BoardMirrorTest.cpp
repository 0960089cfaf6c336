// Two boards, one per teaching screen: they mirror each other while they show the same page, and the page
// indicator's span toggle spreads one board over both screens.
#include "Board/BoardImage.h"
#include "Board/BoardRectangle.h"
#include "Board/PageList.h"
#include "BoardFormTestSupport.h"
#include "BoardTestSupport.h"

namespace board::testing_support {
namespace {

class MirrorTest : public BoardFormTest {
  protected:
    void SetUp() override {
        BoardFormTest::SetUp();
        host = std::make_unique<FakeHost>(2);
        left = host->Left();
        right = host->Right();
        left->OpenBoard(QString(), true, 1);
        right->OpenBoard(QString(), true, 1);
        left->PenModel = 1;
    }
    void TearDown() override {
        host.reset();
        BoardFormTest::TearDown();
    }

    std::unique_ptr<FakeHost> host;
    TBoardForm* left = nullptr;
    TBoardForm* right = nullptr;
};

TEST_F(MirrorTest, SamePageMirrorsAfterTheStrokeEnds) {
    ASSERT_EQ(left->PageIndex, right->PageIndex);
    SendMouse(left, QEvent::MouseButtonPress, QPointF(100, 200), Qt::LeftButton, Qt::LeftButton);
    SendMouse(left, QEvent::MouseMove, QPointF(300, 200), Qt::NoButton, Qt::LeftButton);
    // During the stroke the other board shows nothing new.
    EXPECT_FALSE(IsRed(Painted(right).pixel(200, 200)));
    SendMouse(left, QEvent::MouseButtonRelease, QPointF(300, 200), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(IsRed(Painted(right).pixel(200, 200)));
    EXPECT_EQ(right->InkBitmap, left->InkBitmap);
    EXPECT_EQ(right->Thum->NavBitmap, left->Thum->NavBitmap);

    // A pan follows too.
    left->NavButtonClick(kNavZoomIn);
    EXPECT_DOUBLE_EQ(right->Zoom, 2.0);
    left->NavButtonClick(kNavRight);
    EXPECT_EQ(right->ScrollX, left->ScrollX);
    EXPECT_GT(right->ScrollX, 0);
}

TEST_F(MirrorTest, DifferentPagesStayApart) {
    MouseStroke(left, {QPoint(100, 200), QPoint(300, 200)});
    left->CreateImgClick();  // the left board goes to a new page
    ASSERT_NE(left->PageIndex, right->PageIndex);
    const QImage right_ink = right->InkBitmap.copy();
    MouseStroke(left, {QPoint(100, 300), QPoint(300, 300)});
    left->UndoImgClick();
    left->NavButtonClick(kNavZoomIn);
    EXPECT_EQ(right->InkBitmap, right_ink);
    EXPECT_DOUBLE_EQ(right->Zoom, 1.0);
    EXPECT_TRUE(IsRed(Painted(right).pixel(200, 200)));
    EXPECT_FALSE(IsRed(Painted(right).pixel(200, 300)));
}

TEST_F(MirrorTest, JoiningAPageTakesTheOtherBoardsView) {
    MouseStroke(left, {QPoint(100, 200), QPoint(600, 450)});
    right->CreateImgClick();
    MouseStroke(right, {QPoint(100, 100), QPoint(200, 100)});
    right->NavButtonClick(kNavZoomIn);
    right->NavButtonClick(kNavRight);
    const int right_scroll = right->ScrollX;
    left->ShowPage(right->PageIndex);
    EXPECT_DOUBLE_EQ(left->Zoom, 2.0);
    EXPECT_EQ(left->ScrollX, right_scroll);
}

TEST_F(MirrorTest, SpanToggleSpreadsTheBoardAndHidesTheOther) {
    ASSERT_TRUE(right->isVisible());
    left->PageImgClick();
    EXPECT_EQ(BoardSpan, 1);
    EXPECT_EQ(left->geometry(), host->StationFormBounds());
    EXPECT_FALSE(right->isVisible());
    EXPECT_FALSE(right->BarRect->isVisibleTo(right));
    // The tool bar stays centred on the left screen.
    EXPECT_EQ(left->BarRect->x(), (kScreenWidth - left->BarRect->width()) / 2);
    EXPECT_EQ(left->BkgRect->size(), left->size());

    left->PageImgClick();
    EXPECT_EQ(BoardSpan, 0);
    EXPECT_EQ(left->geometry(), QRect(0, 0, kScreenWidth, kScreenHeight));
    EXPECT_FALSE(right->isVisible());  // until it is opened again
    right->OpenBoard(QString(), true, 1);
    EXPECT_TRUE(right->isVisible());
    EXPECT_TRUE(right->BarRect->isVisibleTo(right));
}

TEST_F(MirrorTest, SpanToggleFromTheRightBoardCentresOnTheRightScreen) {
    right->PageImgClick();
    EXPECT_EQ(right->geometry(), host->StationFormBounds());
    EXPECT_FALSE(left->isVisible());
    EXPECT_EQ(right->BarRect->x(), kScreenWidth + (kScreenWidth - right->BarRect->width()) / 2);
}

}  // namespace
}  // namespace board::testing_support
