#include "Common/DisplayList.h"
#include "Common/Global.h"
#include "Common/Utils.h"
#include "Kv/KvMainForm.h"
#include "Kv/NavForm.h"
#include "Kv/ReturnForm.h"
#include "Kv/WindowScanner.h"
#include "TileFixture.h"

namespace kv {
namespace {

using Rect = x11::Rect;

constexpr std::uint32_t kOtherProgram = 4321;

class ScannerTest : public TileTest {
  protected:
    ScannerTest() {
        main_display_ = Display(3200, 100, "NvVMonitor");
        common::MainDisplay = &main_display_;
        common::MyProcessID = 777;
        common::AppRunning = true;
        return_form_ = std::make_unique<TReturnForm>();
        ReturnForm = return_form_.get();
    }
    ~ScannerTest() override {
        return_form_.reset();
        common::MainDisplay = nullptr;
        std::lock_guard lock(common::OpenStateLock);
        common::Processes.clear();
        common::LeftOpenTime = 0;
        common::RightOpenTime = 0;
    }

    // A window of another program on the console display (3200..4800).
    x11::WindowId Add(const std::string& title, Rect frame = {3300, 100, 4100, 700},
                      const char* win_class = "Notepad", std::uint32_t pid = kOtherProgram,
                      std::function<void(x11::WindowInfo&)> more = {}) {
        x11::WindowInfo info;
        info.class_name = win_class;
        info.title = title;
        info.pid = pid;
        info.visible = true;
        info.geometry = info.frame = frame;
        if (more) {
            more(info);
        }
        return windows_->Add(info);
    }

    void Pass(int times = 1) {
        for (int i = 0; i < times; ++i) {
            ApplyPass(CollectPass());
        }
    }

    std::vector<x11::Placement> PlacementsOf(x11::WindowId window) const {
        std::vector<x11::Placement> placements;
        for (const auto& record : windows_->placements()) {
            if (record.window == window) {
                placements.push_back(record.placement);
            }
        }
        return placements;
    }

    common::TNvDisplay main_display_;
    std::unique_ptr<TReturnForm> return_form_;
};

struct FilterCase {
    const char* name;
    Rect frame;
    const char* win_class;
    const char* title;
    std::uint32_t pid;
    std::function<void(x11::WindowInfo&)> more;
    bool recorded;
};

TEST_F(ScannerTest, TheFiltersKeepOnlyOrdinaryWindowsOfOtherPrograms) {
    const FilterCase cases[] = {
        {"150 x 150", {3300, 100, 3450, 250}, "Notepad", "small", kOtherProgram, {}, false},
        {"150 x 200", {3300, 100, 3450, 300}, "Notepad", "tall", kOtherProgram, {}, true},
        {"200 x 150", {3300, 100, 3500, 250}, "Notepad", "wide", kOtherProgram, {}, true},
        {"tool",
         {3300, 100, 4100, 700},
         "Notepad",
         "tool",
         kOtherProgram,
         [](auto& i) { i.tool_window = true; },
         false},
        {"other desktop",
         {3300, 100, 4100, 700},
         "Notepad",
         "away",
         kOtherProgram,
         [](auto& i) { i.cloaked = true; },
         false},
        {"withdrawn",
         {3300, 100, 4100, 700},
         "Notepad",
         "gone",
         kOtherProgram,
         [](auto& i) { i.visible = false; },
         false},
        {"own process", {3300, 100, 4100, 700}, "FMTCoverForm", "ours", 777, {}, false},
        {"untitled", {3300, 100, 4100, 700}, "Notepad", "", kOtherProgram, {}, false},
        {"#32770", {3300, 100, 4100, 700}, "#32770 dialog", "box", kOtherProgram, {}, false},
        {"NvDialog", {3300, 100, 4100, 700}, "FMTNvDialog", "box", kOtherProgram, {}, false},
        {"room form", {3300, 100, 4100, 700}, "FMTRoomMainForm", "RoomMainForm", kOtherProgram, {}, false},
        {"screenshot", {3300, 100, 4100, 700}, "FMTScreenShotForm", "shot", kOtherProgram, {}, false},
        {"browser", {3300, 100, 4100, 700}, "FMTMainBrowserForm", "web", kOtherProgram, {}, false},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const x11::WindowId window = Add(c.title, c.frame, c.win_class, c.pid, c.more);
        Pass();
        EXPECT_EQ(VisibleWinMap.count(window), c.recorded ? 1u : 0u);
    }
    EXPECT_EQ(VisibleWinVtr.size(), 2u);  // tall and wide
}

TEST_F(ScannerTest, WindowsStrayingFromTheConsoleDisplayAreBroughtBack) {
    const x11::WindowId maximised =
        Add("max", {0, 0, 1600, 1080}, "Notepad", kOtherProgram, [](auto& i) { i.maximized = true; });
    const x11::WindowId partly_off = Add("off", {4500, 100, 5300, 700});
    const x11::WindowId oversized = Add("huge", {3000, 0, 5000, 1200});
    const x11::WindowId minimised =
        Add("min", {3300, 100, 3460, 130}, "Notepad", kOtherProgram, [](auto& i) { i.minimized = true; });
    const x11::WindowId inside = Add("fine", {3300, 100, 4100, 700});
    Pass();
    const std::vector<x11::WindowId> restores = windows_->restores();
    EXPECT_THAT(restores, ::testing::UnorderedElementsAre(maximised, minimised));
    ASSERT_EQ(PlacementsOf(maximised).size(), 1u);
    EXPECT_EQ(PlacementsOf(maximised)[0].frame, (Rect{3200, 0, 4800, 1080}));
    EXPECT_FALSE(PlacementsOf(maximised)[0].activate);
    EXPECT_EQ(VisibleWinMap.at(maximised)->Frame, (common::TRect{3200, 0, 4800, 1080}));
    ASSERT_EQ(PlacementsOf(partly_off).size(), 1u);
    EXPECT_EQ(PlacementsOf(partly_off)[0].frame, (Rect{3600, 240, 4400, 840}));  // centred, same size
    ASSERT_EQ(PlacementsOf(oversized).size(), 1u);
    EXPECT_EQ(PlacementsOf(oversized)[0].frame, (Rect{3200, 0, 4800, 1080}));  // cut to the display
    EXPECT_TRUE(PlacementsOf(inside).empty());
    EXPECT_EQ(VisibleWinMap.count(minimised), 0u);  // its caption-sized frame skips it in this pass
}

TEST_F(ScannerTest, SkylosWindowsArePinnedCentredOnTheLeftScreenEveryPass) {
    const x11::WindowId code = Add("Lumora投屏", {3300, 100, 4100, 620});
    const x11::WindowId player = Add("Lumora", {100, 100, 1060, 640}, "SDL_app");
    Pass(2);
    for (x11::WindowId window : {code, player}) {
        const std::vector<x11::Placement> placements = PlacementsOf(window);
        ASSERT_EQ(placements.size(), 2u);
        EXPECT_EQ(placements[0].stacking, x11::Stacking::Topmost);
        EXPECT_EQ(VisibleWinMap.count(window), 0u);
    }
    EXPECT_EQ(PlacementsOf(code)[1].frame, (Rect{400, 280, 1200, 800}));
    EXPECT_EQ(PlacementsOf(player)[1].frame, (Rect{320, 270, 1280, 810}));
}

TEST_F(ScannerTest, AdoptionHappensInTheFifthPassOntoTheNewerStampsScreen) {
    struct Case {
        const char* name;
        bool started_by_bar;
        std::int64_t left_stamp_ago;  // ms before now; -1: none
        std::int64_t right_stamp_ago;
        bool adopted;
        bool on_left;
        bool on_right;
    };
    const Case cases[] = {
        {"started by the right bar", true, -1, 0, true, true, true},  // left empty: on both
        {"opened on the left just now", false, 0, -1, true, true, true},
        {"stamp 9999 ms old", false, 9990, -1, true, true, true},
        {"stamp too old", false, 20000, -1, false, false, false},
        {"future stamp", false, -60000, -1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeftMonitorItemVtr.clear();
        RightMonitorItemVtr.clear();
        const x11::WindowId window = Add(std::string("doc ") + c.name);
        {
            std::lock_guard lock(common::OpenStateLock);
            common::Processes.clear();
            if (c.started_by_bar) {
                common::Processes.emplace(kOtherProgram, nullptr);
            }
            const std::int64_t now = common::NowMs();
            common::LeftOpenTime =
                c.left_stamp_ago < 0 && c.left_stamp_ago != -60000 ? 0 : now - c.left_stamp_ago;
            common::RightOpenTime = c.right_stamp_ago < 0 ? 0 : now - c.right_stamp_ago;
        }
        Pass(4);
        EXPECT_TRUE(LeftMonitorItemVtr.empty());
        EXPECT_TRUE(RightMonitorItemVtr.empty());
        Pass();
        TVisibleWin* record = VisibleWinMap.at(window).get();
        EXPECT_EQ(record->SeenCount, 5);
        EXPECT_EQ(LeftContainer->HasWin(record), c.on_left);
        EXPECT_EQ(RightContainer->HasWin(record), c.on_right);
        Pass();  // the sixth pass adopts nothing more
        EXPECT_EQ(LeftMonitorItemVtr.size() + RightMonitorItemVtr.size(), c.adopted ? 2u : 0u);
        windows_->Remove(window);
        Pass();
    }
}

TEST_F(ScannerTest, AdoptionReplacesTheDuplicateSingleTileOfTheTargetScreen) {
    const x11::WindowId shown = Add("shown on both");
    Pass();
    TVisibleWin* both = VisibleWinMap.at(shown).get();
    LeftContainer->AddWin(both);
    RightContainer->AddWin(both);
    const TMonitorItem* right_tile = RightMonitorItemVtr[0].get();
    (void)right_tile;
    {
        std::lock_guard lock(common::OpenStateLock);
        common::Processes.emplace(kOtherProgram, nullptr);
        common::RightOpenTime = common::NowMs();
    }
    const x11::WindowId opened = Add("opened");
    Pass(5);
    ASSERT_EQ(RightMonitorItemVtr.size(), 1u);
    EXPECT_EQ(RightMonitorItemVtr[0]->Win, VisibleWinMap.at(opened).get());
    ASSERT_EQ(LeftMonitorItemVtr.size(), 1u);
    EXPECT_EQ(LeftMonitorItemVtr[0]->Win, both);
}

TEST_F(ScannerTest, ASlideShowIsLinkedAsPlayerAndUnlinkedWhenItEnds) {
    const x11::WindowId editor = Add("deck.pptx - PowerPoint", {3300, 100, 4100, 700}, "PPTFrameClass");
    Pass();
    const x11::WindowId show =
        Add("PowerPoint 幻灯片放映 - [deck.pptx]", {3200, 0, 4800, 900}, "screenClass");
    Pass();
    TVisibleWin* record = VisibleWinMap.at(editor).get();
    ASSERT_NE(record->Player, nullptr);
    EXPECT_EQ(record->Player->Handle, show);
    EXPECT_EQ(PlayerWinMap.count(show), 1u);
    EXPECT_EQ(SlideShowWin.load(), show);
    EXPECT_EQ(VisibleWinMap.count(show), 0u);

    // A second show of the same presentation: each new record takes the place of the one before, which is
    // freed (clean under ASan); one Player stays.
    const x11::WindowId second =
        Add("PowerPoint 幻灯片放映 - [deck.pptx]", {3200, 0, 4800, 900}, "screenClass");
    Pass();
    ASSERT_NE(record->Player, nullptr);
    EXPECT_EQ(PlayerWinMap.size(), 1u);
    EXPECT_EQ(PlayerWinMap.begin()->second, record->Player.get());

    SnapshotWin = record;
    windows_->Remove(show);
    windows_->Remove(second);
    Pass();
    EXPECT_EQ(record->Player, nullptr);
    EXPECT_TRUE(PlayerWinMap.empty());
    EXPECT_EQ(SnapshotWin, nullptr);
    ASSERT_FALSE(PlacementsOf(editor).empty());
    EXPECT_EQ(PlacementsOf(editor).back().stacking, x11::Stacking::Bottom);
}

TEST_F(ScannerTest, AVanishedWindowLeavesBothScreensAndEveryMark) {
    const x11::WindowId window = Add("soon gone");
    Pass();
    TVisibleWin* record = VisibleWinMap.at(window).get();
    LeftContainer->AddWin(record);
    RightContainer->AddWin(record);
    SnapshotWin = record;
    BoardcastWin = record;
    StationForm->PressedWin = record;
    const int refreshes = LeftContainer->NavForm->refreshes();
    windows_->Remove(window);
    Pass();
    EXPECT_TRUE(VisibleWinMap.empty());
    EXPECT_TRUE(VisibleWinVtr.empty());
    EXPECT_TRUE(LeftMonitorItemVtr.empty());
    EXPECT_TRUE(RightMonitorItemVtr.empty());
    EXPECT_EQ(SnapshotWin, nullptr);
    EXPECT_EQ(BoardcastWin, nullptr);
    EXPECT_EQ(StationForm->PressedWin, nullptr);
    EXPECT_GT(LeftContainer->NavForm->refreshes(), refreshes);
}

TEST_F(ScannerTest, AnOwnedDialogIsCentredOverTheHalfThatShowsItsOwner) {
    const x11::WindowId owner = Add("editor");
    Pass();
    RightContainer->AddWin(VisibleWinMap.at(owner).get());
    const x11::WindowId dialog = Add("Save as", {3400, 200, 3800, 500}, "Notepad", kOtherProgram,
                                     [owner](auto& i) { i.owner = owner; });
    Pass();
    EXPECT_EQ(DialogWinMap.count(dialog), 1u);
    EXPECT_EQ(VisibleWinMap.count(dialog), 0u);
    ASSERT_FALSE(PlacementsOf(dialog).empty());
    const QPoint origin = StationForm->mapToGlobal(QPoint(1600 + 600, 390));
    EXPECT_EQ(PlacementsOf(dialog).back().frame,
              (Rect{origin.x(), origin.y(), origin.x() + 400, origin.y() + 300}));
}

TEST_F(ScannerTest, TheReadingBarShowingRegistersTheThumbnailsAnew) {
    const x11::WindowId window = Add("report - Word", {3300, 100, 4100, 700}, "OpusApp");
    Pass();
    LeftContainer->AddWin(VisibleWinMap.at(window).get());
    bool changed = false;
    station_->UpdateTiles(LeftContainer.get(), changed);
    ASSERT_NE(LeftMonitorItemVtr[0]->Thumbnail, 0u);
    Add("继续阅读", {3300, 100, 3700, 160}, "MsoCommandBar");
    Pass();
    EXPECT_EQ(LeftMonitorItemVtr[0]->Thumbnail, 0u);
    station_->UpdateTiles(LeftContainer.get(), changed);
    const x11::ThumbnailId again = LeftMonitorItemVtr[0]->Thumbnail;
    Pass();
    EXPECT_EQ(LeftMonitorItemVtr[0]->Thumbnail, again);  // no change, nothing dropped
}

TEST_F(ScannerTest, APoppedOutWindowStaysOnItsScreenWithTheReturnButtonUntilClicked) {
    left_display_.Bounds = left_display_.WorkArea = common::TRect{0, 0, 1920, 1080};
    const x11::WindowId popped = Add("popped", {2000, 100, 2800, 700});
    Pass();
    TVisibleWin* record = VisibleWinMap.at(popped).get();
    LeftContainer->AddWin(record);
    LeftContainer->FreeWin = popped;
    const std::size_t before = PlacementsOf(popped).size();
    Pass();
    // Not sent back to the console display, but fitted into its teaching display.
    ASSERT_EQ(PlacementsOf(popped).size(), before + 1);
    const x11::Placement kept = PlacementsOf(popped).back();
    EXPECT_EQ(kept.stacking, x11::Stacking::Top);
    ASSERT_TRUE(kept.frame.has_value());
    EXPECT_LE(kept.frame->right, 1920);
    EXPECT_EQ(ReturnForm->geometry(), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(ReturnForm->BarLayout->geometry(), QRect(1828, 494, 92, 92));
    EXPECT_TRUE(ReturnForm->BarLayout->isVisibleTo(ReturnForm));

    ReturnForm->BarImgClick();
    EXPECT_EQ(LeftContainer->FreeWin.load(), 0u);
    EXPECT_EQ(RightContainer->FreeWin.load(), 0u);
    windows_->Update(popped, [&](x11::WindowInfo& info) { info.frame = info.geometry = *kept.frame; });
    Pass();
    EXPECT_EQ(PlacementsOf(popped).back().stacking,
              x11::Stacking::Unchanged);  // fitted back onto the console
    EXPECT_GE(PlacementsOf(popped).back().frame->left, 3200);
    EXPECT_FALSE(ReturnForm->BarLayout->isVisibleTo(ReturnForm));
}

TEST_F(ScannerTest, APoppedOutWindowThatClosesHidesTheButtonButFreeWinKeepsItsHandle) {
    const x11::WindowId popped = Add("popped", {200, 100, 1000, 700});
    Pass();
    LeftContainer->AddWin(VisibleWinMap.at(popped).get());
    LeftContainer->FreeWin = popped;
    Pass();
    EXPECT_TRUE(ReturnForm->BarLayout->isVisibleTo(ReturnForm));
    windows_->Remove(popped);
    Pass();
    EXPECT_FALSE(ReturnForm->BarLayout->isVisibleTo(ReturnForm));
    EXPECT_EQ(LeftContainer->FreeWin.load(), popped);
}

TEST_F(ScannerTest, PresentationWindowsAreToldByClassAndTitle) {
    struct Case {
        const char* win_class;
        const char* title;
        bool presentation;
    };
    const Case cases[] = {
        {"PPTFrameClass", "anything", true},
        {"QWidget", "deck - WPS Office", true},
        {"PP12FrameClass", "deck - WPS Office", true},
        {"PP11FrameClass", "deck - WPS Office", false},
        {"QWidget", "deck - WPS 演示", true},
        {"PP11FrameClass", "deck - WPS 演示", true},
        {"QWidget", "deck - WPS Office - WPS 演示", false},
        {"QWidget", "deck - WPS Office copy", false},
        {"Notepad", "deck - WPS 演示", false},
    };
    for (const Case& c : cases) {
        const TVisibleWin record(1, {}, QString::fromUtf8(c.title), c.win_class, 0, 0);
        EXPECT_EQ(IsPresentationWin(record), c.presentation) << c.win_class << " " << c.title;
    }
}

}  // namespace
}  // namespace kv
