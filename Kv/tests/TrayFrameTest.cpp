#include <QPointer>
#include <QTemporaryDir>

#include "Board/BoardForm.h"
#include "Board/PageList.h"
#include "Common/Utils.h"
#include "DialFixture.h"

namespace kv {
namespace {

using Command = TTrayFrame::Command;

class TrayFrameTest : public DialTest {
  protected:
    TrayFrameTest() {
        common::SetAppPathOverride(app_.path() + "/");
        board::Pages.Clear();
    }
    ~TrayFrameTest() override {
        board::Pages.Clear();
        common::SetAppPathOverride({});
    }

    TVisibleWin* Deck(const std::string& name) {
        return Window(name + " - PowerPoint", 800, 600, "PPTFrameClass");
    }

    QTemporaryDir app_;
};

TEST_F(TrayFrameTest, TheFaceSplitsIntoCentreAndClosedSectorsTriedInOrder) {
    LeftContainer->AddWin(Window("doc"));
    const TTrayFrame& dial = DialOf(LeftMonitorItemVtr, 0);
    struct Case {
        QPoint point;
        bool centre;
        int sector;
    };
    const Case cases[] = {
        {{130, 100}, true, 4},   // exactly 30 from the centre: still the centre button
        {{131, 100}, false, 4},  // the right sector
        {{10, 10}, false, -1},   // a corner of the face outside the hexagon
        {{100, 20}, false, 0},   // on the border of 5 and 0: the lower-numbered sector
        {{50, 65}, false, 0},    // on the border of 0 and 1
        {{50, 135}, false, 1},   // on the border of 1 and 2
        {{100, 180}, false, 2},  // on the border of 2 and 3
        {{150, 135}, false, 3},  // on the border of 3 and 4
        {{150, 65}, false, 4},   // on the border of 4 and 5
        {{133, 43}, false, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TTrayFrame::OnCentre(c.point), c.centre) << c.point.x() << "," << c.point.y();
        if (!c.centre) {
            EXPECT_EQ(dial.SectorAt(c.point), c.sector) << c.point.x() << "," << c.point.y();
        }
    }
}

TEST_F(TrayFrameTest, ClicksOnTheCentreToggleTheRingOnSector4BroadcastAndOutsideDoNothing) {
    TVisibleWin* doc = Window("doc");
    LeftContainer->AddWin(doc);
    TTrayFrame& dial = DialOf(LeftMonitorItemVtr, 0);
    ASSERT_TRUE(dial.RingOpen());

    Click(dial, {130, 100});
    EXPECT_FALSE(dial.RingOpen());
    EXPECT_EQ(dial.CollapseTicks, TTrayFrame::kCollapseTicks);
    EXPECT_EQ(BoardcastWin, nullptr);

    Click(dial, {10, 10});
    EXPECT_FALSE(dial.RingOpen());
    EXPECT_EQ(BoardcastWin, nullptr);

    // The sector test does not need the ring open.
    Click(dial, {131, 100});
    EXPECT_EQ(BoardcastWin, doc);
    EXPECT_EQ(dial.CollapseTicks, 0);
    EXPECT_EQ(Offered(dial), (std::vector<int>{Command::BROADCAST_STOP, Command::POPUP, Command::ANNOTATE,
                                                Command::CLOSE}));
    Click(dial, {131, 100});
    EXPECT_EQ(BoardcastWin, nullptr);
}

TEST_F(TrayFrameTest, EachSectorOffersTheCommandTheWindowAndTheMarksAllow) {
    using C = Command;
    struct Case {
        const char* what;
        bool presentation;
        bool show;
        bool on_other_screen;
        bool snapshot;
        bool broadcast;
        std::vector<int> offered;
    };
    const Case cases[] = {
        {"presentation without show", true, false, false, false, false,
         {C::PLAY, C::BROADCAST, C::POPUP, C::EXCHANGE, C::ANNOTATE, C::CLOSE}},
        {"presentation with show", true, true, false, false, false,
         {C::STOP, C::SNAPSHOT, C::BROADCAST, C::EXCHANGE, C::ANNOTATE, C::CLOSE}},
        {"shown on the other screen too", false, false, true, false, false, {C::POPUP, C::ANNOTATE, C::CLOSE}},
        {"the snapshot window", true, true, false, true, false,
         {C::STOP, C::SNAPSHOT_STOP, C::EXCHANGE, C::ANNOTATE, C::CLOSE}},
        {"the broadcast window", true, true, false, false, true,
         {C::STOP, C::BROADCAST_STOP, C::ANNOTATE, C::CLOSE}},
    };
    for (const Case& c : cases) {
        TVisibleWin* win = c.presentation ? Deck(c.what) : Window(c.what);
        if (c.show) {
            StartSlideShow(win);
        }
        LeftContainer->AddWin(win);
        if (c.on_other_screen) {
            RightContainer->AddWin(win);
        }
        SnapshotWin = c.snapshot ? win : nullptr;
        BoardcastWin = c.broadcast ? win : nullptr;
        TTrayFrame& dial = DialOf(*LeftMonitorItemVtr.back());
        dial.UpdateButtons();
        EXPECT_EQ(Offered(dial), c.offered) << c.what;
        if (c.on_other_screen) {
            EXPECT_EQ(dial.VisibleButtonAt(InSector(4)), nullptr) << c.what;
            Click(dial, InSector(4));
            EXPECT_EQ(BoardcastWin, nullptr) << c.what;
        }
        RightContainer->RemoveWin(win);
        LeftContainer->RemoveWin(win);
    }
}

TEST_F(TrayFrameTest, TheRingClosesAt1801TicksAfterTheLastCommandAndTheCentreReopensIt) {
    LeftContainer->AddWin(Window("doc"));
    TTrayFrame& dial = DialOf(LeftMonitorItemVtr, 0);
    for (int i = 0; i < 1000; ++i) {
        dial.Timer1.Elapse();
    }
    Click(dial, InSector(4));  // a command starts the count again
    EXPECT_EQ(dial.CollapseTicks, 0);
    for (int i = 0; i < 1800; ++i) {
        dial.Timer1.Elapse();
    }
    EXPECT_TRUE(dial.RingOpen());
    dial.Timer1.Elapse();
    EXPECT_FALSE(dial.RingOpen());
    EXPECT_EQ(dial.MonitorImg->Picture(), common::BarBtnBmps[20]);  // EXPAND

    Click(dial, {100, 100});
    EXPECT_TRUE(dial.RingOpen());
    EXPECT_EQ(dial.CollapseTicks, 0);
    EXPECT_EQ(dial.MonitorImg->Picture(), common::BarBtnBmps[22]);  // CLLAPSE
}

TEST_F(TrayFrameTest, PlayStartsTheShowFromTheCurrentSlideAndStopEndsIt) {
    TVisibleWin* deck = Deck("deck");
    LeftContainer->AddWin(deck);
    TTrayFrame& dial = DialOf(LeftMonitorItemVtr, 0);
    Click(dial, InSector(0));
    using Key = x11::FakeWindowSystem::KeyRecord;
    EXPECT_EQ(windows_->keys(), (std::vector<Key>{{16, true, deck->Handle}, {116, true, deck->Handle},
                                                   {116, false, deck->Handle}, {16, false, deck->Handle}}));
    EXPECT_EQ(windows_->activations().back(), static_cast<x11::WindowId>(station_->winId()));
    EXPECT_TRUE(dial.isEnabled());

    const TVisibleWin* show = StartSlideShow(deck);
    dial.UpdateButtons();
    Click(dial, InSector(0));
    const std::vector<Key> keys = windows_->keys();
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(keys[4], (Key{27, true, show->Handle}));
    EXPECT_EQ(keys[5], (Key{27, false, show->Handle}));
}

TEST_F(TrayFrameTest, PopupPutsTheRealWindowOnThisScreenAsItsFreeWindow) {
    TVisibleWin* doc = Window("doc", 800, 600);
    windows_->Update(doc->Handle, [](x11::WindowInfo& info) { info.maximized = true; });
    RightContainer->FreeWin = 0x1234;
    RightContainer->AddWin(doc);
    Click(DialOf(RightMonitorItemVtr, 0), InSector(1));
    EXPECT_EQ(RightContainer->FreeWin.load(), doc->Handle);
    EXPECT_EQ(LeftContainer->FreeWin.load(), 0u);
    EXPECT_EQ(windows_->restores(), (std::vector<x11::WindowId>{doc->Handle}));
    ASSERT_EQ(windows_->placements().size(), 1u);
    const x11::Placement placement = windows_->placements()[0].placement;
    // Fitted into the right display: 1440 x 1080, centred.
    common::TRect fitted{0, 0, 800, 600};
    common::FitRect(fitted, common::TRect{1600, 0, 3200, 1080});
    EXPECT_EQ(fitted.Left, 1680);
    EXPECT_EQ(placement.frame, (x11::Rect{fitted.Left, fitted.Top, fitted.Right, fitted.Bottom}));
    EXPECT_EQ(placement.stacking, x11::Stacking::Top);

    // A window that is gone is not placed at an empty rectangle; it still becomes the free window.
    TVisibleWin* gone = Window("gone");
    RightContainer->AddWin(gone);
    windows_->Remove(gone->Handle);
    Click(DialOf(RightMonitorItemVtr, 1), InSector(1));
    EXPECT_EQ(RightContainer->FreeWin.load(), gone->Handle);
    EXPECT_EQ(windows_->placements().size(), 1u);
}

TEST_F(TrayFrameTest, SnapshotFreezesTheShowOnTheOtherCoverAndTakesItsTileThere) {
    TVisibleWin* deck = Deck("deck");
    StartSlideShow(deck);
    LeftContainer->AddWin(deck);
    RightContainer->AddWin(deck);
    TTrayFrame& dial = DialOf(LeftMonitorItemVtr, 0);
    dial.UpdateButtons();
    ASSERT_EQ(Offered(dial)[1], Command::SNAPSHOT);
    Click(dial, InSector(1));
    EXPECT_EQ(SnapshotWin, deck);
    EXPECT_TRUE(RightMonitorItemVtr.empty());
    ASSERT_TRUE(SnapshotBmp);
    EXPECT_EQ(SnapshotBmp->pixel(0, 0), 0xFF336699u);  // the slide show's picture
    const TCoverForm& other = *RightContainer->CoverForm;
    EXPECT_TRUE(other.BkgImgVisible);
    EXPECT_EQ(other.SnapshotStamp, SnapshotTime);
    EXPECT_EQ(other.BkgImgPicture, *SnapshotBmp);
    EXPECT_EQ(windows_->activations().back(), static_cast<x11::WindowId>(station_->winId()));

    Click(dial, InSector(1));  // SNAPSHOT_STOP now
    EXPECT_EQ(SnapshotWin, nullptr);
}

TEST_F(TrayFrameTest, ExchangeAtIndex3OfFourAgainstTwoSwapsWithIndex1) {
    std::vector<TVisibleWin*> mine;
    for (const char* title : {"a", "b", "c", "d"}) {
        mine.push_back(Window(title));
        LeftContainer->AddWin(mine.back());
    }
    TVisibleWin* e = Window("e");
    TVisibleWin* f = Window("f");
    RightContainer->AddWin(e);
    RightContainer->AddWin(f);
    Settle();
    ASSERT_NE(LeftMonitorItemVtr[3]->Thumbnail, 0u);
    Click(DialOf(LeftMonitorItemVtr, 3), InSector(3));
    EXPECT_EQ(LeftMonitorItemVtr[3]->Win, f);
    EXPECT_EQ(RightMonitorItemVtr[1]->Win, mine[3]);
    EXPECT_EQ(RightMonitorItemVtr[0]->Win, e);
    for (const TMonitorItem* tile : {LeftMonitorItemVtr[3].get(), RightMonitorItemVtr[1].get()}) {
        EXPECT_EQ(tile->Thumbnail, 0u);
        EXPECT_EQ(tile->SettleStep, 3);
    }
}

TEST_F(TrayFrameTest, ExchangeToAnEmptyScreenAndCloseRemoveTheDialsOwnTileDuringItsClick) {
    struct Case {
        Command command;
        bool lands_on_other_screen;
    };
    for (const Case c : {Case{Command::EXCHANGE, true}, Case{Command::CLOSE, false}}) {
        TVisibleWin* deck = Deck("deck");
        StartSlideShow(deck);
        LeftContainer->AddWin(deck);
        SnapshotWin = deck;
        QPointer<TTrayFrame> dial = &DialOf(LeftMonitorItemVtr, 0);
        dial->UpdateButtons();
        Click(*dial, InSector(TTrayFrame::kSectorOf[c.command]));
        EXPECT_TRUE(LeftMonitorItemVtr.empty());
        EXPECT_EQ(RightMonitorItemVtr.size(), c.lands_on_other_screen ? 1u : 0u);
        EXPECT_EQ(SnapshotWin, c.lands_on_other_screen ? deck : nullptr);
        // Deleted only from the event loop, after its click.
        ASSERT_FALSE(dial.isNull());
        EXPECT_EQ(dial->Tile, nullptr);
        EXPECT_TRUE(dial->isHidden());
        RunDeferredDeletes();
        EXPECT_TRUE(dial.isNull());
        RightContainer->RemoveWin(deck);
        SnapshotWin = nullptr;
    }
}

TEST_F(TrayFrameTest, AnnotateTwiceOverwritesTmpBmpAndTheBoardShowsEachPicture) {
    TVisibleWin* red = PaintedWindow("red", 0xFFCC0000u);
    TVisibleWin* blue = PaintedWindow("blue", 0xFF0000CCu);
    LeftContainer->AddWin(red);
    LeftContainer->AddWin(blue);
    board::TBoardForm& board = *LeftContainer->Board;
    const QString tmp = app_.path() + "/tmp.bmp";
    auto centre_of_board = [&] { return board.BkgBitmap.pixel(board.BkgBitmap.width() / 2, board.BkgBitmap.height() / 2); };
    struct Step {
        std::size_t tile;
        bool ink_first;  // the shown page has an operation before the click
        QRgb colour;
        int page;
    };
    const Step steps[] = {{0, false, 0xFFCC0000u, 0}, {1, false, 0xFF0000CCu, 0}, {0, true, 0xFFCC0000u, 1}};
    for (const Step& step : steps) {
        if (step.ink_first) {
            board.ShownPage()->AppendOperation(std::make_unique<board::TOperation>());
        }
        Click(DialOf(LeftMonitorItemVtr, step.tile), InSector(2));
        QImage written(tmp, "BMP");
        ASSERT_FALSE(written.isNull());
        EXPECT_EQ(written.pixel(10, 10), step.colour);
        EXPECT_EQ(board.PageIndex, step.page);
        EXPECT_EQ(board::Pages.Count(), step.page + 1);
        EXPECT_FALSE(board.OpenedByUser);
        EXPECT_TRUE(board.isVisible());
        EXPECT_EQ(centre_of_board(), step.colour);
    }
}

TEST_F(TrayFrameTest, AnnotateOfAWindowWithoutPictureOpensNoStalePicture) {
    LeftContainer->AddWin(PaintedWindow("red", 0xFFCC0000u));
    TVisibleWin* gone = Window("gone");
    LeftContainer->AddWin(gone);
    Click(DialOf(LeftMonitorItemVtr, 0), InSector(2));
    ASSERT_EQ(board::Pages.Count(), 1);
    const QString background = LeftContainer->Board->ShownPage()->BkgFile;
    windows_->Remove(gone->Handle);
    Click(DialOf(LeftMonitorItemVtr, 1), InSector(2));
    EXPECT_EQ(board::Pages.Count(), 1);
    EXPECT_EQ(LeftContainer->Board->ShownPage()->BkgFile, background);
    EXPECT_EQ(QImage(app_.path() + "/tmp.bmp", "BMP").pixel(10, 10), 0xFFCC0000u);
}

TEST_F(TrayFrameTest, DialNamesCountAcrossBothCovers) {
    common::TrayFrameCount = 0;
    LeftContainer->AddWin(Window("left"));
    RightContainer->AddWin(Window("right"));
    EXPECT_EQ(DialOf(LeftMonitorItemVtr, 0).objectName(), "BF_0");
    EXPECT_EQ(DialOf(RightMonitorItemVtr, 0).objectName(), "BF_1");
    EXPECT_EQ(LeftMonitorItemVtr[0]->Dial->parentWidget(), LeftContainer->CoverForm->BkgLayout);
}

TEST_F(TrayFrameTest, ADialDraggedPastItsTilesRightEdgeStopsFlushWithIt) {
    LeftContainer->AddWin(Window("a"));
    LeftContainer->AddWin(Window("b"));
    const common::TRect tile = LeftMonitorItemVtr[0]->TileRect;
    TTrayFrame& dial = DialOf(LeftMonitorItemVtr, 0);
    const int y = dial.y();
    dial.move(tile.Left, y);

    // A press on a sector that moves is no click and does not move the dial.
    Press(dial, InSector(4));
    MoveHeld(dial, InSector(4) + QPoint(10, 0));
    Release(dial, InSector(4) + QPoint(10, 0));
    EXPECT_EQ(BoardcastWin, nullptr);
    EXPECT_EQ(dial.pos(), QPoint(tile.Left, y));

    Press(dial, {100, 100});
    EXPECT_FALSE(dial.MouseImg->isHidden());
    MoveHeld(dial, {100 + 3000, 100});
    Release(dial, {100, 100});
    EXPECT_EQ(dial.x() + dial.width(), tile.Right);
    EXPECT_EQ(dial.y(), y);
    EXPECT_TRUE(dial.MouseImg->isHidden());
    EXPECT_TRUE(dial.RingOpen());  // a drag is no click
    EXPECT_EQ(LeftContainer->CoverForm->DragDial, nullptr);
}

}  // namespace
}  // namespace kv
