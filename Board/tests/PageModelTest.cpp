// Pages, operations, undo, clean and the used extent, and the page list's index checks.
#include <gtest/gtest.h>

#include <memory>

#include "Board/PageList.h"

namespace board {
namespace {

TOperationPoint Pt(int x, int y, uint32_t stamp = 0) {
    TOperationPoint point;
    point.Stamp = stamp;
    point.X = x;
    point.Y = y;
    return point;
}

std::unique_ptr<TOperation> Stroke(int kind, std::initializer_list<TOperationPoint> points) {
    auto operation = std::make_unique<TOperation>();
    operation->Kind = kind;
    operation->Thickness = 3;
    for (const TOperationPoint& point : points) {
        operation->AppendPoint(point);
    }
    return operation;
}

struct ConstructorCase {
    const char* file;
    int grid_size;
    int grid_type;
    int background;
    int expected_background;
};

TEST(PageTest, ConstructorTakesGridSizeBeforeTypeAndAPictureForcesBackground3) {
    const ConstructorCase cases[] = {
        {"", 2, 1, 0, 0},
        {"", 0, 2, 1, 1},
        {"", 1, 0, 2, 2},
        {"/tmp/picture.png", 0, 0, 0, 3},
        {"/tmp/picture.png", 1, 2, 2, 3},
    };
    for (const ConstructorCase& c : cases) {
        const TPage page(QString::fromUtf8(c.file), c.grid_size, c.grid_type, c.background);
        SCOPED_TRACE(c.file);
        EXPECT_EQ(page.Background, c.expected_background);
        EXPECT_EQ(page.GridSize, c.grid_size);
        EXPECT_EQ(page.GridType, c.grid_type);
        EXPECT_EQ(page.BkgFile, QString::fromUtf8(c.file));
        EXPECT_TRUE(page.Operations.empty());
        EXPECT_EQ(page.MaxX, 0);
        EXPECT_EQ(page.MaxY, 0);
    }
}

TEST(OperationPointTest, EqualityIgnoresTheStamp) {
    TOperationPoint a = Pt(3, 4, 100);
    TOperationPoint b = Pt(3, 4, 999);
    EXPECT_EQ(a, b);
    b.X2 = 1;
    EXPECT_FALSE(a == b);
    b = a;
    b.Y2 = 7;
    EXPECT_FALSE(a == b);
}

TEST(OperationTest, StartsWithOneSegmentAndNewRunsShareTheCornerPoint) {
    TOperation operation;
    ASSERT_EQ(operation.Segments.size(), 1u);
    operation.StartSegmentAtLastPoint();  // nothing to share yet
    EXPECT_EQ(operation.Segments.size(), 1u);
    operation.AppendPoint(Pt(0, 0));
    operation.AppendPoint(Pt(10, 0));
    operation.StartSegmentAtLastPoint();
    operation.AppendPoint(Pt(10, 10));
    ASSERT_EQ(operation.Segments.size(), 2u);
    EXPECT_EQ(operation.Segments[0].Points.back(), operation.Segments[1].Points.front());
    EXPECT_EQ(operation.Segments[1].Points.size(), 2u);
}

TEST(PageTest, UndoRemovesTheLastOperationAndRecomputesTheExtentFromPensOnly) {
    TPage page("", 0, 0, 0);
    page.AppendOperation(Stroke(kHardPen, {Pt(10, 20), Pt(300, 40)}));
    page.AppendOperation(Stroke(kSoftPen, {Pt(50, 500), Pt(60, 510)}));
    // The lasso raised the extent while it was drawn; only pens count when it is recomputed.
    page.AppendOperation(Stroke(kLassoErase, {Pt(900, 900), Pt(950, 1000), Pt(800, 950)}));
    page.RaiseExtent(950, 1000);
    page.AppendOperation(Stroke(kSoftPen, {Pt(5, 5), Pt(6, 6)}));
    EXPECT_EQ(page.MaxX, 950);

    ASSERT_TRUE(page.Undo());
    EXPECT_EQ(page.Operations.size(), 3u);
    EXPECT_EQ(page.MaxX, 300);
    EXPECT_EQ(page.MaxY, 510);

    ASSERT_TRUE(page.Undo());  // the lasso
    ASSERT_TRUE(page.Undo());  // the soft stroke
    EXPECT_EQ(page.MaxX, 300);
    EXPECT_EQ(page.MaxY, 40);
}

TEST(PageTest, RectangleEraseDoesNotCountInTheExtent) {
    TPage page("", 0, 0, 0);
    page.AppendOperation(Stroke(kHardPen, {Pt(1, 2), Pt(3, 4)}));
    auto erase = std::make_unique<TOperation>();
    erase->Kind = kRectErase;
    TOperationPoint square = Pt(1000, 1000);
    square.X2 = 1040;
    square.Y2 = 1040;
    erase->AppendPoint(square);
    page.AppendOperation(std::move(erase));
    page.AppendOperation(Stroke(kHardPen, {Pt(7, 8)}));
    page.Undo();
    EXPECT_EQ(page.MaxX, 3);
    EXPECT_EQ(page.MaxY, 4);
}

TEST(PageTest, UndoOnAnEmptyPageChangesNothing) {
    TPage page("", 1, 1, 1);
    page.MaxX = 5;
    EXPECT_FALSE(page.Undo());
    EXPECT_EQ(page.MaxX, 5);
    EXPECT_TRUE(page.Operations.empty());
}

TEST(PageTest, CleanLeavesNothingToUndo) {
    TPage page("", 0, 0, 0);
    page.AppendOperation(Stroke(kHardPen, {Pt(1, 1), Pt(2, 2)}));
    page.AppendOperation(Stroke(kSoftPen, {Pt(1, 1), Pt(2, 2)}));
    page.Clean();
    EXPECT_FALSE(page.HasOperations());
    EXPECT_EQ(page.LastOperation(), nullptr);
    EXPECT_FALSE(page.Undo());
}

TEST(PageTest, ExtentIsNeverNegative) {
    TPage page("", 0, 0, 0);
    page.AppendOperation(Stroke(kHardPen, {Pt(-40, -30), Pt(-1, -2)}));
    page.RaiseExtent(-40, -30);
    EXPECT_EQ(page.MaxX, 0);
    EXPECT_EQ(page.MaxY, 0);
    page.RecomputeExtent();
    EXPECT_EQ(page.MaxX, 0);
    EXPECT_EQ(page.MaxY, 0);
}

class PageListTest : public testing::Test {
  protected:
    TPageList pages;
};

TEST_F(PageListTest, EveryAccessChecksTheIndex) {
    EXPECT_THROW(pages.At(0), PageIndexError);
    EXPECT_EQ(pages.Find(0), nullptr);
    EXPECT_EQ(pages.Last(), nullptr);
    EXPECT_EQ(pages.Append(std::make_unique<TPage>("", 0, 0, 0)), 0);
    EXPECT_EQ(pages.Append(std::make_unique<TPage>("", 0, 0, 1)), 1);
    for (int bad_index : {-1, 2, 1000, -2147483647 - 1}) {
        SCOPED_TRACE(bad_index);
        EXPECT_THROW(pages.At(bad_index), PageIndexError);
        EXPECT_EQ(pages.Find(bad_index), nullptr);
        EXPECT_FALSE(pages.Contains(bad_index));
    }
    EXPECT_EQ(pages.At(1).Background, 1);
    EXPECT_EQ(pages.Last(), &pages.At(1));
    const TPageList& read_only = pages;
    EXPECT_THROW(read_only.At(2), PageIndexError);
}

TEST_F(PageListTest, TheIndexErrorCarriesTheBoardsMessage) {
    try {
        pages.At(-1);
        FAIL() << "no error for index -1";
    } catch (const PageIndexError& error) {
        EXPECT_STREQ(error.what(), "指定的批注或黑板不存在");
    }
}

TEST_F(PageListTest, ClearingLeavesNoIndexThatReachesAFreedPage) {
    pages.Append(std::make_unique<TPage>("", 0, 0, 0));
    pages.Append(std::make_unique<TPage>("", 0, 0, 0));
    const int shown_index = 1;  // what a board keeps
    pages.Clear();
    EXPECT_TRUE(pages.IsEmpty());
    EXPECT_EQ(pages.Find(shown_index), nullptr);
    EXPECT_THROW(pages.At(shown_index), PageIndexError);
}

TEST_F(PageListTest, AppendKeepsOrderAndRefusesANullPage) {
    for (int background = 0; background < 3; ++background) {
        pages.Append(std::make_unique<TPage>("", 0, 0, background));
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages.At(i).Background, i);
    }
    EXPECT_THROW(pages.Append(nullptr), std::invalid_argument);
    EXPECT_EQ(pages.Count(), 3);
}

TEST_F(PageListTest, AnyHasOperationsLooksAtEveryPage) {
    pages.Append(std::make_unique<TPage>("", 0, 0, 0));
    pages.Append(std::make_unique<TPage>("", 0, 0, 0));
    EXPECT_FALSE(pages.AnyHasOperations());
    pages.At(1).AppendOperation(Stroke(kHardPen, {Pt(1, 1)}));
    EXPECT_TRUE(pages.AnyHasOperations());
}

TEST(SharedPagesTest, TwoBoardsOnOneIndexSeeTheSameOperations) {
    Pages.Clear();
    Pages.Append(std::make_unique<TPage>("", 0, 0, 0));
    const int left_board_index = 0;
    const int right_board_index = 0;
    Pages.At(left_board_index).AppendOperation(Stroke(kHardPen, {Pt(1, 1), Pt(9, 9)}));
    EXPECT_EQ(Pages.At(right_board_index).Operations.size(), 1u);
    Pages.Clear();
}

}  // namespace
}  // namespace board
