#include "Common/Utils.h"
#include "TileFixture.h"

namespace kv {
namespace {

using common::TRect;

// What UpdateTiles should give a source fitted into box inset by 2, each edge times scale.
x11::Rect Fitted(int width, int height, TRect box, double scale) {
    TRect thumb{0, 0, width, height};
    const TRect scaled{static_cast<int>((box.Left + 2) * scale), static_cast<int>((box.Top + 2) * scale),
                       static_cast<int>((box.Right - 2) * scale), static_cast<int>((box.Bottom - 2) * scale)};
    common::FitRect(thumb, scaled);
    return x11::Rect{thumb.Left, thumb.Top, thumb.Right, thumb.Bottom};
}

class TilesTest : public TileTest {
  protected:
    void Update(int times = 1) {
        for (int i = 0; i < times; ++i) {
            bool changed = false;
            station_->UpdateTiles(LeftContainer.get(), changed);
        }
    }
    std::vector<x11::Rect> Destinations(std::size_t thumbnail_index = 0) const {
        std::vector<x11::Rect> rects;
        const std::vector<x11::FakeWindowSystem::ThumbnailRecord> thumbnails = Thumbnails();
        for (const x11::ThumbnailProperties& update : thumbnails.at(thumbnail_index).updates) {
            rects.push_back(update.destination);
        }
        return rects;
    }
};

TEST_F(TilesTest, ANewTileMovesFromItsStartAndSettlesAtTheSixthUpdateWithItsDial) {
    LeftContainer->AddWin(Window("doc", 800, 600));
    TMonitorItem& tile = *LeftMonitorItemVtr[0];
    const TRect home = tile.HomeRect;
    const TRect target = tile.TileRect;
    Update(5);
    EXPECT_EQ(LeftContainer->CoverForm->TrayFramesCreated, 0);
    Update();
    std::vector<x11::Rect> expected;
    for (int step = 0; step < 5; ++step) {
        auto at = [&](int from, int to) { return from + (to - from) * step / 5; };
        expected.push_back(Fitted(800, 600,
                                  {at(home.Left, target.Left), at(home.Top, target.Top),
                                   at(home.Right, target.Right), at(home.Bottom, target.Bottom)},
                                  1.0));
    }
    expected.push_back(Fitted(800, 600, target, 1.0));
    EXPECT_EQ(Destinations(), expected);
    EXPECT_EQ(LeftContainer->CoverForm->TrayFramesCreated, 1);
    ASSERT_NE(tile.Dial, nullptr);
    EXPECT_TRUE(tile.Dial->isVisibleTo(LeftContainer->CoverForm.get()));
    EXPECT_EQ(tile.Dial->pos(),
              QPoint(target.Right - 0 - TTrayFrame::kSize,
                     static_cast<int>(target.Top + (target.Height() - TTrayFrame::kSize) * 0.5)));
    Update(3);
    EXPECT_EQ(Destinations().size(), 6u);  // settled: nothing more while the source keeps its size

    windows_->SetThumbnailSourceSize(tile.ThumbSource, x11::Size{1000, 500});
    Update();
    EXPECT_EQ(Destinations().back(), Fitted(1000, 500, target, 1.0));
}

TEST_F(TilesTest, ASettledTileThatTheLayoutMovesAnimatesAgainFromWhereItRested) {
    LeftContainer->MaxWins = 4;
    LeftContainer->AddWin(Window("first", 800, 600));
    Update(6);
    const TRect rested = LeftMonitorItemVtr[0]->TileRect;
    LeftContainer->AddWin(Window("second", 800, 600));
    TMonitorItem& moved = *LeftMonitorItemVtr[0];
    EXPECT_EQ(moved.SettleStep, 0);
    EXPECT_EQ(moved.HomeRect, rested);
    Update();
    EXPECT_EQ(Destinations(0).back(), Fitted(800, 600, rested, 1.0));
}

TEST_F(TilesTest, ASourceNarrowerThan241GetsNoUpdate) {
    LeftContainer->AddWin(Window("narrow", 240, 600));
    Update(8);
    ASSERT_EQ(Thumbnails().size(), 1u);
    EXPECT_TRUE(Thumbnails()[0].updates.empty());
}

TEST_F(TilesTest, ASlideShowStartingOrEndingRegistersAnew) {
    TVisibleWin* editor = Window("deck - PowerPoint", 800, 600, "PPTFrameClass");
    LeftContainer->AddWin(editor);
    Update(6);
    const TVisibleWin* show = StartSlideShow(editor);
    Update();
    std::vector<x11::FakeWindowSystem::ThumbnailRecord> thumbnails = Thumbnails();
    ASSERT_EQ(thumbnails.size(), 2u);
    EXPECT_FALSE(thumbnails[0].registered);
    EXPECT_EQ(thumbnails[1].source, show->Handle);
    // The dial was refreshed with the new thumbnail: it offers STOP now.
    EXPECT_FALSE(LeftMonitorItemVtr[0]->Dial->Buttons[TTrayFrame::STOP]->isHidden());

    PlayerWinMap.clear();
    editor->Player.reset();
    Update();
    thumbnails = Thumbnails();
    ASSERT_EQ(thumbnails.size(), 3u);
    EXPECT_FALSE(thumbnails[1].registered);
    EXPECT_EQ(thumbnails[2].source, editor->Handle);
}

TEST_F(TilesTest, AYoungWindowRegistersAnewEveryTenthPassAndAnOldOneDoesNot) {
    TVisibleWin* young = Window("young", 800, 600);
    LeftContainer->AddWin(young);
    Update();
    for (int seen : {9, 10, 10, 11, 20}) {
        young->SeenCount = seen;
        Update();
    }
    EXPECT_EQ(Thumbnails().size(), 3u);  // first, at 10, at 20

    young->CreateTime = common::NowMs() - 10001;
    young->SeenCount = 30;
    Update();
    EXPECT_EQ(Thumbnails().size(), 3u);
}

TEST_F(TilesTest, ATileOfAnOwnedWindowStopsTheUpdateOfTheScreen) {
    LeftContainer->MaxWins = 4;
    TVisibleWin* owned = Window("Save as", 800, 600);
    windows_->Update(owned->Handle, [](x11::WindowInfo& info) { info.owner = 0x1234; });
    LeftContainer->AddWin(owned);
    LeftContainer->AddWin(Window("after", 800, 600));
    Update(3);
    EXPECT_TRUE(Thumbnails().empty());
}

TEST_F(TilesTest, TheDraggedWindowLosesItsThumbnailWhileOverTheScreen) {
    TVisibleWin* window = Window("doc", 800, 600);
    LeftContainer->AddWin(window);
    Update();
    LeftContainer->Items = LeftContainer->GetItems();
    LeftContainer->DragOverWin = window;
    bool changed = false;
    station_->UpdateTiles(LeftContainer.get(), changed);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(Thumbnails()[0].registered);
    LeftContainer->DragOverWin = nullptr;
    LeftContainer->Items.clear();
}

class ScaledTilesTest : public TilesTest {
  protected:
    ScaledTilesTest() {
        DestroyContainers();
        left_display_.Scale = 150;
        right_display_.Scale = 150;
        CreateContainers(&left_display_, &right_display_);
    }
};

TEST_F(ScaledTilesTest, ASettledThumbnailAt150IsTheSourceFittedIntoTheScaledTile) {
    LeftContainer->AddWin(Window("doc", 1280, 720));
    Update(6);
    EXPECT_EQ(Destinations().back(), Fitted(1280, 720, LeftMonitorItemVtr[0]->TileRect, 1.5));
}

}  // namespace
}  // namespace kv
