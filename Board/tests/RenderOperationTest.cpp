// Replaying each kind of operation into an ink layer, checked pixel by pixel, and undo of erases.
#include <gtest/gtest.h>

#include <QColor>

#include "Board/BoardResources.h"
#include "Board/PageBackground.h"
#include "Board/PageList.h"
#include "Board/RenderOperation.h"
#include "BoardTestSupport.h"

namespace board {
namespace {

using testing_support::InkBounds;
using testing_support::InkRowsInColumn;
using testing_support::MakeOperation;
using testing_support::NewInkLayer;
using testing_support::Pt;
using testing_support::Square;
using testing_support::StraightStroke;

constexpr QRgb kWhiteInk = 0xFFFFFFFF;
constexpr QRgb kGreenScreen = 0xFF003822;
constexpr QRgb kWhiteScreen = 0xFFF8F8F8;

int InkColumnsInRow(const QImage& ink, int y) {
    int columns = 0;
    for (int x = 0; x < ink.width(); ++x) {
        columns += qAlpha(ink.pixel(x, y)) > 0 ? 1 : 0;
    }
    return columns;
}

class RenderOperationTest : public testing_support::RenderTest {
  protected:
    QImage ink = NewInkLayer(400, 300);
    QImage no_background;
};

TEST_F(RenderOperationTest, HardPenDrawsRoundLinesInItsColourAndWidth) {
    const auto line = MakeOperation(kHardPen, 6, 1, {Pt(20, 50), Pt(380, 50)});
    RenderOperation(no_background, ink, *line);
    EXPECT_EQ(ink.pixel(200, 50), 0xFF0000FFu);
    EXPECT_GE(InkRowsInColumn(ink, 200), 6);
    EXPECT_LE(InkRowsInColumn(ink, 200), 8);
    // Round caps reach past the end points by half the width.
    EXPECT_GT(qAlpha(ink.pixel(18, 50)), 0);
    EXPECT_EQ(qAlpha(ink.pixel(14, 50)), 0);
    EXPECT_EQ(qAlpha(ink.pixel(200, 60)), 0);
}

TEST_F(RenderOperationTest, HardPenEdgesAreAntiAliased) {
    const auto line = MakeOperation(kHardPen, 6, 4, {Pt(20, 20), Pt(220, 120)});
    RenderOperation(no_background, ink, *line);
    int partial = 0;
    for (int x = 20; x < 220; ++x) {
        for (int y = 0; y < 150; ++y) {
            const int alpha = qAlpha(ink.pixel(x, y));
            partial += alpha > 0 && alpha < 255 ? 1 : 0;
        }
    }
    EXPECT_GT(partial, 200);
}

TEST_F(RenderOperationTest, HardPenPiecesJoinWithoutSeams) {
    // A straight line sampled every few pixels looks exactly like the same line drawn in one piece: where
    // pieces overlap, edge pixels are not blended twice.
    auto sampled = MakeOperation(kHardPen, 9, 0, {});
    for (int k = 0; k <= 50; ++k) {
        sampled->AppendPoint(Pt(20 + 4 * k, 20 + 2 * k));
    }
    const auto whole = MakeOperation(kHardPen, 9, 0, {Pt(20, 20), Pt(220, 120)});
    QImage whole_ink = NewInkLayer(400, 300);
    RenderOperation(no_background, ink, *sampled);
    RenderOperation(no_background, whole_ink, *whole);
    EXPECT_EQ(ink, whole_ink);
}

TEST_F(RenderOperationTest, AStrokeOfOnePointLeavesNoInk) {
    for (int kind : {kHardPen, kSoftPen}) {
        const auto dot = MakeOperation(kind, 9, 0, {Pt(100, 100, 5)});
        RenderOperation(no_background, ink, *dot);
        EXPECT_TRUE(InkBounds(ink).isNull()) << kind;
    }
}

TEST_F(RenderOperationTest, SoftPenAtRestStampsTheOperationsThicknessAtThatPointOnly) {
    struct Case {
        int thickness;
        int side;
    };
    for (const Case c : {Case{3, 3}, Case{6, 7}, Case{9, 9}}) {
        ink.fill(Qt::transparent);
        const auto rest =
            MakeOperation(kSoftPen, c.thickness, 0, {Pt(50, 60, 10), Pt(50, 60, 40), Pt(50, 60, 70)});
        RenderOperation(no_background, ink, *rest);
        SCOPED_TRACE(c.thickness);
        EXPECT_EQ(InkBounds(ink), QRect(50 - c.side / 2, 60 - c.side / 2, c.side, c.side));
        EXPECT_EQ(ink.pixel(50, 60), 0xFFFF0000u);
    }
}

TEST_F(RenderOperationTest, SoftPenInksInTheOperationsColour) {
    const auto stroke = StraightStroke(kSoftPen, 6, 2, {50, 100}, {150, 100}, 10, 10);
    RenderOperation(no_background, ink, *stroke);
    EXPECT_EQ(ink.pixel(100, 100), 0xFF00FF00u);
    EXPECT_EQ(TintIndex, 2);
}

TEST_F(RenderOperationTest, SoftPenRightwardKeepsItsWidthToTheEnd) {
    const auto stroke = StraightStroke(kSoftPen, 9, 0, {50, 150}, {350, 150}, 10, 10);
    RenderOperation(no_background, ink, *stroke);
    EXPECT_GE(InkRowsInColumn(ink, 200), 8);
    EXPECT_GE(InkRowsInColumn(ink, 350), 8);
}

TEST_F(RenderOperationTest, SoftPenLeftwardTapersOverItsLastThird) {
    const auto stroke = StraightStroke(kSoftPen, 9, 0, {350, 150}, {50, 150}, 10, 10);
    RenderOperation(no_background, ink, *stroke);
    EXPECT_GE(InkRowsInColumn(ink, 300), 8);  // first two thirds: full width
    EXPECT_GE(InkRowsInColumn(ink, 160), 8);
    EXPECT_LE(InkRowsInColumn(ink, 50), 3);  // the end: the smallest stamp
    EXPECT_LT(InkRowsInColumn(ink, 90), InkRowsInColumn(ink, 140));
}

TEST_F(RenderOperationTest, SoftPenRisingThinsTowardItsEnd) {
    const auto stroke = StraightStroke(kSoftPen, 9, 0, {200, 280}, {200, 20}, 10, 10);
    RenderOperation(no_background, ink, *stroke);
    EXPECT_GE(InkColumnsInRow(ink, 280), 8);
    EXPECT_LE(InkColumnsInRow(ink, 20), 3);
    EXPECT_LT(InkColumnsInRow(ink, 100), InkColumnsInRow(ink, 200));
}

TEST_F(RenderOperationTest, SoftPenWithoutDurationAimsAtZeroWidth) {
    struct Case {
        const char* name;
        uint32_t step_ms;
        uint32_t first_stamp;
    };
    // All samples at one time stamp, or a clock that runs backwards: no speed, so the target is 0 and the
    // width falls by one per point to the smallest stamp.
    for (const Case c : {Case{"zero duration", 0, 1000}, Case{"negative duration", 0xFFFFFFFFu, 1000}}) {
        ink.fill(Qt::transparent);
        auto stroke = StraightStroke(kSoftPen, 9, 0, {50, 150}, {250, 150}, 10, 0);
        uint32_t stamp = c.first_stamp;
        for (TOperationPoint& point : stroke->Segments[0].Points) {
            point.Stamp = stamp;
            stamp += c.step_ms;
        }
        RenderOperation(no_background, ink, *stroke);
        SCOPED_TRACE(c.name);
        EXPECT_GE(InkRowsInColumn(ink, 56), 7);
        EXPECT_LE(InkRowsInColumn(ink, 250), 3);
        EXPECT_GT(InkRowsInColumn(ink, 250), 0);
    }
}

TEST_F(RenderOperationTest, SoftPenAtRestWithoutDurationOrDistance) {
    const auto rest = MakeOperation(kSoftPen, 6, 0, {Pt(80, 80, 7), Pt(80, 80, 7), Pt(80, 80, 7)});
    RenderOperation(no_background, ink, *rest);
    EXPECT_EQ(InkBounds(ink), QRect(77, 77, 7, 7));
}

TEST_F(RenderOperationTest, SoftPenWidthCarriesIntoTheNextSegment) {
    // A corner splits the stroke; the second run starts at the width the first ended with.
    auto stroke = MakeOperation(kSoftPen, 3, 0, {});
    uint32_t stamp = 0;
    for (int x = 20; x <= 200; x += 10) {
        stroke->AppendPoint(Pt(x, 100, stamp));
        stamp += 10;
    }
    stroke->StartSegmentAtLastPoint();
    for (int y = 110; y <= 200; y += 10) {
        stroke->AppendPoint(Pt(200, y, stamp));
        stamp += 10;
    }
    RenderOperation(no_background, ink, *stroke);
    EXPECT_GT(qAlpha(ink.pixel(100, 100)), 0);
    EXPECT_GT(qAlpha(ink.pixel(200, 150)), 0);
}

class EraseTest : public testing_support::RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        Pages.Append(std::make_unique<TPage>("", 0, 0, kBackgroundGreen));
        page = &Pages.At(0);
        background = BuildDisplayBackground(*page, QSize(400, 300));
        page->AppendOperation(MakeOperation(kHardPen, 9, 4, {Pt(20, 100), Pt(380, 100)}));
        page->AppendOperation(StraightStroke(kSoftPen, 9, 4, {20, 160}, {380, 160}, 10, 10));
        ReplayPage(*page, background, ink);
        before_erase = ink.copy();
    }

    void AddAndRender(std::unique_ptr<TOperation> erase) {
        RenderOperation(background, ink, page->AppendOperation(std::move(erase)));
    }

    TPage* page = nullptr;
    QImage background;
    QImage ink = NewInkLayer(400, 300);
    QImage before_erase;
};

TEST_F(EraseTest, RectangleEraseClearsEveryRecordedSquareIncludingTheLast) {
    AddAndRender(MakeOperation(kRectErase, 0, 0, {Square(100, 80, 140, 120), Square(140, 80, 180, 120)}));
    EXPECT_EQ(ink.pixel(100, 100), 0u);
    EXPECT_EQ(ink.pixel(150, 100), 0u);
    EXPECT_EQ(ink.pixel(179, 100), 0u);
    EXPECT_EQ(ink.pixel(180, 100), kWhiteInk);
    EXPECT_EQ(ink.pixel(99, 100), kWhiteInk);
    EXPECT_EQ(ink.pixel(150, 160), kWhiteInk);
    // A replay clears the same squares again.
    ReplayPage(*page, background, ink);
    EXPECT_EQ(ink.pixel(150, 100), 0u);
}

TEST_F(EraseTest, UndoRightAfterARectangleEraseRestoresExactlyTheWipedInk) {
    AddAndRender(MakeOperation(kRectErase, 0, 0, {Square(100, 80, 300, 200)}));
    ASSERT_NE(ink, before_erase);
    ASSERT_TRUE(page->Undo());
    ReplayPage(*page, background, ink);
    EXPECT_EQ(ink, before_erase);
}

std::unique_ptr<TOperation> LassoAround(int left, int top, int right, int bottom) {
    return MakeOperation(kLassoErase, 0, 0,
                         {Pt(left, top), Pt(right, top), Pt(right, bottom), Pt(left, bottom)});
}

TEST_F(EraseTest, LassoInsideBecomesACopyOfTheBackground) {
    AddAndRender(LassoAround(100, 60, 200, 200));
    EXPECT_EQ(ink.pixel(150, 100), kGreenScreen);
    EXPECT_EQ(ink.pixel(150, 160), kGreenScreen);
    EXPECT_EQ(ink.pixel(300, 100), kWhiteInk);
    EXPECT_EQ(ink.pixel(50, 160), kWhiteInk);
}

TEST_F(EraseTest, UndoRightAfterALassoEraseRestoresExactlyTheWipedInk) {
    AddAndRender(LassoAround(100, 60, 200, 200));
    ASSERT_NE(ink, before_erase);
    ASSERT_TRUE(page->Undo());
    ReplayPage(*page, background, ink);
    EXPECT_EQ(ink, before_erase);
}

TEST_F(EraseTest, LassoOnAGreenPageSwitchedToWhiteShowsWhiteInside) {
    AddAndRender(LassoAround(100, 60, 200, 200));
    page->Background = kBackgroundWhite;
    background = BuildDisplayBackground(*page, QSize(400, 300));
    ReplayPage(*page, background, ink);
    EXPECT_EQ(ink.pixel(150, 100), kWhiteScreen);
    EXPECT_EQ(ink.pixel(300, 100), kWhiteInk);
}

TEST_F(EraseTest, LassoOfOnePointFillsNothing) {
    testing::internal::CaptureStdout();
    AddAndRender(MakeOperation(kLassoErase, 0, 0, {Pt(150, 100)}));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ink, before_erase);
}

TEST_F(EraseTest, UndoAfterCleanDoesNothingAndTheInkIsGone) {
    page->Clean();
    EXPECT_FALSE(page->Undo());
    ReplayPage(*page, background, ink);
    EXPECT_TRUE(InkBounds(ink).isNull());
}

TEST_F(EraseTest, TwoInkLayersReplayedFromOnePageAgree) {
    AddAndRender(LassoAround(100, 60, 200, 200));
    QImage other_board_ink = NewInkLayer(400, 300);
    ReplayPage(Pages.At(0), background, other_board_ink);
    EXPECT_EQ(other_board_ink, ink);
}

TEST_F(RenderOperationTest, ANullInkLayerIsLeftAlone) {
    QImage null_ink;
    const auto line = MakeOperation(kHardPen, 3, 0, {Pt(1, 1), Pt(5, 5)});
    RenderOperation(no_background, null_ink, *line);
    EXPECT_TRUE(null_ink.isNull());
}

}  // namespace
}  // namespace board
