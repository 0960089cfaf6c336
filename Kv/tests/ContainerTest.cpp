#include <QCursor>

#include "TileFixture.h"

namespace kv {
namespace {

using common::TRect;

std::vector<TRect> TileRects(const TContainer& container) {
    std::vector<TRect> rects;
    for (TMonitorItem* tile : container.GetItems()) {
        rects.push_back(tile->TileRect);
    }
    return rects;
}

class ContainerTest : public TileTest {};

TEST_F(ContainerTest, LayoutOfOneToFourTilesAndNoneOrFiveMoveNothing) {
    const std::vector<std::vector<TRect>> expected_left = {
        {{0, 0, 1600, 1080}},
        {{3, 2, 802, 1078}, {802, 2, 1601, 1078}},
        {{3, 0, 802, 542}, {3, 542, 802, 1084}, {802, 0, 1601, 1076}},
        {{3, 0, 802, 542}, {3, 542, 802, 1084}, {802, 0, 1601, 542}, {802, 542, 1601, 1084}},
    };
    LeftContainer->MaxWins = 4;
    for (const std::vector<TRect>& rects : expected_left) {
        LeftContainer->AddWin(Window("w" + std::to_string(rects.size())));
        EXPECT_EQ(TileRects(*LeftContainer), rects);
    }
    RightContainer->MaxWins = 4;
    RightContainer->AddWin(Window("r1"));
    RightContainer->AddWin(Window("r2"));
    EXPECT_EQ(TileRects(*RightContainer), (std::vector<TRect>{{1603, 2, 2402, 1078}, {2402, 2, 3201, 1078}}));

    // Five tiles in the list in use (a drag's Items) move nothing; neither does an empty list.
    TVisibleWin dragged(99, {}, {}, {}, 0, 0);
    TMonitorItem preview(LeftContainer.get(), &dragged, 0, 0, 178, 100);
    LeftContainer->Items = LeftContainer->GetItems();
    LeftContainer->Items.push_back(&preview);
    LeftContainer->DragOverWin = &dragged;
    LeftContainer->LayoutItems();
    EXPECT_EQ(preview.TileRect, TRect{});
    LeftContainer->Items.clear();
    LeftContainer->LayoutItems();
    LeftContainer->DragOverWin = nullptr;
    EXPECT_EQ(TileRects(*LeftContainer), expected_left.back());
}

class ScaledContainerTest : public TileTest {
  protected:
    ScaledContainerTest() : TileTest(150) {}
};

TEST_F(ScaledContainerTest, OnlyTheOffsetsAreScaledAt150) {
    LeftContainer->MaxWins = 4;
    const std::vector<std::vector<TRect>> expected = {
        {{0, 0, 1600, 1080}},
        {{4, 3, 803, 1079}, {1202, 3, 2001, 1079}},
        {{4, 0, 803, 542}, {4, 812, 803, 1354}, {1202, 0, 2001, 1076}},
        {{4, 0, 803, 542}, {4, 812, 803, 1354}, {1202, 0, 2001, 542}, {1202, 812, 2001, 1354}},
    };
    for (const std::vector<TRect>& rects : expected) {
        LeftContainer->AddWin(Window("w" + std::to_string(rects.size())));
        EXPECT_EQ(TileRects(*LeftContainer), rects);
    }
    RightContainer->MaxWins = 4;
    for (int i = 0; i < 4; ++i) {
        RightContainer->AddWin(Window("r" + std::to_string(i)));
    }
    EXPECT_EQ(
        TileRects(*RightContainer),
        (std::vector<TRect>{
            {1604, 0, 2403, 542}, {1604, 812, 2403, 1354}, {2802, 0, 3601, 542}, {2802, 812, 3601, 1354}}));
}

TEST_F(ContainerTest, AddWinKeepsMaxWinsAndMovesATiledWindowToTheEnd) {
    TVisibleWin* a = Window("a");
    TVisibleWin* b = Window("b");
    LeftContainer->AddWin(a);
    LeftContainer->AddWin(b);
    ASSERT_EQ(LeftMonitorItemVtr.size(), 1u);  // MaxWins 1: the newest alone
    EXPECT_EQ(LeftMonitorItemVtr[0]->Win, b);
    EXPECT_EQ(LeftMonitorItemVtr[0]->HomeRect,
              (TRect{711, 490, 889, 590}));  // 178 x 100 centred in the work area

    LeftContainer->MaxWins = 4;
    std::vector<TVisibleWin*> windows = {b};
    for (const char* title : {"c", "d", "e"}) {
        windows.push_back(Window(title));
        LeftContainer->AddWin(windows.back());
    }
    TVisibleWin* fifth = Window("f");
    LeftContainer->AddWin(fifth);
    ASSERT_EQ(LeftMonitorItemVtr.size(), 4u);
    EXPECT_EQ(LeftMonitorItemVtr[0]->Win, windows[1]);  // b, the oldest, went
    EXPECT_EQ(LeftMonitorItemVtr[3]->Win, fifth);

    TVisibleWin* again = LeftMonitorItemVtr[1]->Win;
    LeftMonitorItemVtr[1]->HomeRect = TRect{1, 1, 2, 2};  // marks the old tile
    LeftContainer->AddWin(again);
    ASSERT_EQ(LeftMonitorItemVtr.size(), 4u);
    EXPECT_EQ(LeftMonitorItemVtr[3]->Win, again);
    EXPECT_EQ(LeftMonitorItemVtr[3]->HomeRect, (TRect{711, 490, 889, 590}));  // a new tile at its start
    EXPECT_TRUE(LeftContainer->HasWin(again));
    EXPECT_FALSE(RightContainer->HasWin(again));
}

struct SlotCase {
    std::size_t tiles;
    int x;
    int y;
    std::size_t slot;
};

TEST_F(ContainerTest, InsertTilePutsTheTileUnderThePointer) {
    // Left area (0, 0, 1600, 1080): the middle lines are x 800 and y 540.
    const SlotCase cases[] = {
        {0, 100, 100, 0}, {1, 801, 100, 1}, {1, 800, 100, 0}, {1, 100, 900, 0},
        {2, 100, 100, 0}, {2, 100, 600, 1}, {2, 900, 600, 2}, {2, 900, 100, 2},
        {3, 900, 100, 2}, {3, 900, 600, 3}, {3, 800, 540, 0}, {3, 100, 541, 1},
    };
    LeftContainer->MaxWins = 4;
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tiles << " tiles, pointer " << c.x << "," << c.y);
        LeftMonitorItemVtr.clear();
        for (std::size_t i = 0; i < c.tiles; ++i) {
            LeftMonitorItemVtr.push_back(
                std::make_unique<TMonitorItem>(LeftContainer.get(), Window("old"), 0, 0, 178, 100));
        }
        QCursor::setPos(c.x, c.y);
        TVisibleWin* dropped = Window("dropped");
        LeftContainer->InsertTile(
            LeftMonitorItemVtr, std::make_unique<TMonitorItem>(LeftContainer.get(), dropped, 0, 0, 178, 100));
        ASSERT_EQ(LeftMonitorItemVtr.size(), c.tiles + 1);
        EXPECT_EQ(LeftMonitorItemVtr[c.slot]->Win, dropped);
    }
}

TEST_F(ContainerTest, APreviewNeverDeletesTheScreensTilesAndRemovalsLeaveNoneBehindInItems) {
    LeftContainer->MaxWins = 4;
    std::vector<TVisibleWin*> windows;
    for (const char* title : {"a", "b", "c", "d"}) {
        windows.push_back(Window(title));
        LeftContainer->AddWin(windows.back());
    }
    // A drag over the full screen: the preview drops the oldest of Items only.
    TVisibleWin* dragged = Window("dragged");
    TMonitorItem preview(LeftContainer.get(), dragged, 0, 0, 178, 100);
    LeftContainer->Items = LeftContainer->GetItems();
    LeftContainer->DragOverWin = dragged;
    QCursor::setPos(100, 100);
    LeftContainer->InsertTile(LeftContainer->Items, &preview);
    EXPECT_EQ(LeftMonitorItemVtr.size(), 4u);
    ASSERT_EQ(LeftContainer->Items.size(), 4u);
    EXPECT_EQ(LeftContainer->Items[0], &preview);

    // The scanner removes a vanished window, a new window pushes one out, a dial closes one: none stays in
    // Items.
    LeftContainer->RemoveWin(windows[2]);
    LeftContainer->AddWin(Window("e"));
    LeftContainer->RemoveTilesOf(LeftMonitorItemVtr, LeftMonitorItemVtr.back().get());
    std::vector<TMonitorItem*> alive;
    for (const auto& tile : LeftMonitorItemVtr) {
        alive.push_back(tile.get());
    }
    for (TMonitorItem* tile : LeftContainer->Items) {
        EXPECT_TRUE(tile == &preview || std::find(alive.begin(), alive.end(), tile) != alive.end());
    }
    LeftContainer->LayoutItems();  // reads every tile of Items (clean under ASan)
    LeftContainer->DragOverWin = nullptr;
    LeftContainer->Items.clear();
}

TEST_F(ContainerTest, PagePptTurnsTheOlderSlideShowWithTheSnapshotTakenFirst) {
    LeftContainer->MaxWins = 4;
    TVisibleWin* plain = Window("plain");
    LeftContainer->AddWin(plain);
    EXPECT_FALSE(LeftContainer->PagePpt(39));
    EXPECT_TRUE(windows_->keys().empty());

    TVisibleWin* older = Window("deck - PowerPoint");
    TVisibleWin* newer = Window("other - PowerPoint");
    LeftContainer->AddWin(older);
    LeftContainer->AddWin(newer);
    const TVisibleWin* older_show = StartSlideShow(older);
    StartSlideShow(newer);
    SnapshotWin = older;

    struct KeyCase {
        int key;
        std::uint8_t sent;
    };
    for (const KeyCase& c : {KeyCase{37, 33}, KeyCase{38, 33}, KeyCase{39, 34}, KeyCase{40, 34}}) {
        const std::size_t before = windows_->keys().size();
        EXPECT_TRUE(LeftContainer->PagePpt(c.key));
        const std::vector<x11::FakeWindowSystem::KeyRecord> keys = windows_->keys();
        ASSERT_EQ(keys.size(), before + 2);
        EXPECT_EQ(keys[before], (x11::FakeWindowSystem::KeyRecord{c.sent, true, older_show->Handle}));
        EXPECT_EQ(keys[before + 1], (x11::FakeWindowSystem::KeyRecord{c.sent, false, older_show->Handle}));
    }
    ASSERT_NE(SnapshotBmp, nullptr);
    EXPECT_EQ(SnapshotBmp->width(), 1600);  // the slide-show window's picture
    EXPECT_TRUE(RightContainer->CoverForm->BkgImgVisible);
    EXPECT_EQ(RightContainer->CoverForm->SnapshotStamp, SnapshotTime);
    EXPECT_EQ(RightContainer->CoverForm->BkgImgPicture, *SnapshotBmp);
}

}  // namespace
}  // namespace kv
