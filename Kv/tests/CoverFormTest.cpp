#include <QKeyEvent>
#include <QTemporaryDir>

#include "Board/BoardForm.h"
#include "Board/PageList.h"
#include "Common/DisplayList.h"
#include "Common/Utils.h"
#include "DialFixture.h"
#include "Kv/NavForm.h"

namespace kv {
namespace {

class CoverFormTest : public DialTest {
  protected:
    ~CoverFormTest() override { board::Pages.Clear(); }

    TCoverForm& Left() { return *LeftContainer->CoverForm; }
    TCoverForm& Right() { return *RightContainer->CoverForm; }
    static void Tick(TCoverForm& cover) { cover.Timer1.Elapse(); }

    std::vector<x11::FakeWindowSystem::ThumbnailRecord> MirrorsOn(const TCoverForm& cover) const {
        std::vector<x11::FakeWindowSystem::ThumbnailRecord> mirrors;
        for (const auto& thumbnail : Thumbnails()) {
            if (thumbnail.destination == static_cast<x11::WindowId>(cover.winId())) {
                mirrors.push_back(thumbnail);
            }
        }
        return mirrors;
    }
};

TEST_F(CoverFormTest, ACoverLiesOverItsDisplayWithTheUpArrowAtTheBottomAndTheBackgroundPicture) {
    const TCoverForm& cover = Right();
    EXPECT_EQ(cover.geometry(), QRect(1600, 0, 1600, 1080));
    EXPECT_EQ(cover.windowTitle(), "CoverForm");
    EXPECT_EQ(cover.objectName(), "CoverForm");
    EXPECT_EQ(cover.parentWidget(), StationForm);
    EXPECT_TRUE(cover.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(cover.UpImg->geometry(), QRect(770, 1020, 60, 60));
    EXPECT_EQ(cover.BoardImg->geometry(), QRect(0, 515, 72, 50));
    EXPECT_TRUE(cover.BoardImg->isHidden());
    EXPECT_EQ(cover.BkgImgPicture, common::BkgBmp);
    EXPECT_EQ(cover.SnapshotStamp, 0);
}

TEST_F(CoverFormTest, PageKeysTurnTheLeftShowFirstAndEndOnlyWhenTheRightOneTookThem) {
    struct Case {
        const char* what;
        bool left_show;
        bool right_show;
        Qt::Key key;
        std::uint8_t left_key;   // what the left show received, 0 for nothing
        std::uint8_t right_key;  // the same for the right one
        bool ends;               // the cover's framework never sees the key
    };
    const Case cases[] = {
        {"both shows, PgDn", true, true, Qt::Key_PageDown, 34, 0, false},
        {"only the right, PgUp", false, true, Qt::Key_PageUp, 0, 33, true},
        {"Home", true, true, Qt::Key_Home, 0, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<x11::WindowId> shows;
        for (auto [container, wanted] : {std::pair{LeftContainer.get(), c.left_show}, {RightContainer.get(), c.right_show}}) {
            TVisibleWin* deck = Window(std::string("deck ") + c.what, 800, 600, "PPTFrameClass");
            if (wanted) {
                shows.push_back(StartSlideShow(deck)->Handle);
            } else {
                shows.push_back(0);
            }
            container->AddWin(deck);
        }
        const std::size_t before = windows_->keys().size();
        QKeyEvent event(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(&Left(), &event);
        EXPECT_EQ(event.isAccepted(), c.ends) << c.what;
        std::vector<x11::FakeWindowSystem::KeyRecord> keys = windows_->keys();
        keys.erase(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(before));
        std::vector<x11::FakeWindowSystem::KeyRecord> expected;
        for (auto [key, show] : {std::pair{c.left_key, shows[0]}, {c.right_key, shows[1]}}) {
            if (key != 0) {
                expected.push_back({key, true, show});
                expected.push_back({key, false, show});
            }
        }
        EXPECT_EQ(keys, expected) << c.what;
        LeftMonitorItemVtr.clear();
        RightMonitorItemVtr.clear();
    }
}

TEST_F(CoverFormTest, ASnapshotOnTheOtherScreenIsShownAndStampedAndBkgBmpComesBackWhenItEnds) {
    TVisibleWin* deck = Window("deck - PowerPoint", 800, 600, "PPTFrameClass");
    StartSlideShow(deck);
    LeftContainer->AddWin(deck);
    SnapshotWin = deck;
    QImage frozen(8, 8, QImage::Format_ARGB32);
    frozen.fill(0xFF00AA00u);
    SetSnapshotBmp(frozen);
    Right().ShowSnapshot(*SnapshotBmp, SnapshotTime - 1);  // an older picture is replaced
    Tick(Right());
    EXPECT_EQ(Right().SnapshotStamp, SnapshotTime);
    EXPECT_EQ(Right().BkgImgPicture, frozen);
    EXPECT_TRUE(Right().BkgImgVisible);
    EXPECT_FALSE(Right().BkgLayout->isEnabled());
    EXPECT_EQ(Right().InputShape(), QRegion(Right().rect()));
    Tick(Left());  // the screen that shows the window itself stays idle
    EXPECT_TRUE(Left().BkgLayout->isEnabled());
    EXPECT_FALSE(Left().BkgImgVisible);

    SnapshotWin = nullptr;
    Tick(Right());
    EXPECT_EQ(Right().BkgImgPicture, common::BkgBmp);
    EXPECT_EQ(Right().SnapshotStamp, 0);
    EXPECT_FALSE(Right().BkgImgVisible);
    EXPECT_TRUE(Right().BkgImg->isHidden());
    EXPECT_TRUE(Right().BkgLayout->isEnabled());
}

TEST_F(CoverFormTest, TheBroadcastMirrorFollowsBoardcastWinAndShowsARunningSlideShow) {
    TVisibleWin* first = Window("first", 800, 600);
    TVisibleWin* second = Window("second", 1600, 900, "PPTFrameClass");
    const TVisibleWin* show = StartSlideShow(second, 1280, 720);
    LeftContainer->AddWin(first);
    LeftContainer->AddWin(second);

    BoardcastWin = first;
    Tick(Right());
    std::vector<x11::FakeWindowSystem::ThumbnailRecord> mirrors = MirrorsOn(Right());
    ASSERT_EQ(mirrors.size(), 1u);
    EXPECT_EQ(mirrors[0].source, first->Handle);
    ASSERT_EQ(mirrors[0].updates.size(), 1u);
    const x11::ThumbnailProperties& update = mirrors[0].updates[0];
    common::TRect fitted{0, 0, 800, 600};
    common::FitRect(fitted, common::TRect{0, 0, 1600, 1080});
    EXPECT_EQ(update.destination, (x11::Rect{fitted.Left, fitted.Top, fitted.Right, fitted.Bottom}));
    EXPECT_TRUE(update.visible);
    EXPECT_TRUE(update.client_only);
    EXPECT_FALSE(update.source.has_value());
    EXPECT_FALSE(Right().BkgLayout->isEnabled());
    Tick(Right());
    EXPECT_EQ(MirrorsOn(Right()).size(), 1u);  // kept while the window stays

    BoardcastWin = second;
    Tick(Right());
    mirrors = MirrorsOn(Right());
    ASSERT_EQ(mirrors.size(), 2u);
    EXPECT_FALSE(mirrors[0].registered);
    EXPECT_EQ(mirrors[1].source, show->Handle);

    BoardcastWin = nullptr;
    Tick(Right());
    EXPECT_FALSE(MirrorsOn(Right()).back().registered);
    EXPECT_EQ(Right().MirrorThumb, 0u);
    EXPECT_TRUE(Right().BkgLayout->isEnabled());
}

TEST_F(CoverFormTest, TheUpArrowShowsOnlyWhileTheBarIsBelowTheScreenAndCallsItBack) {
    TNavForm& bar = *LeftContainer->NavForm;
    bar.SlideTimer.stop();
    const QPoint resting = bar.pos();
    bar.move(resting.x(), 1080);
    Tick(Left());
    EXPECT_FALSE(Left().UpImg->isHidden());
    EXPECT_TRUE(Left().InputShape().contains(Left().UpImg->geometry().center()));

    Left().UpImgClick();
    EXPECT_EQ(bar.IdleTicks, -100);

    bar.move(resting.x(), 1079);
    Tick(Left());
    EXPECT_TRUE(Left().UpImg->isHidden());
    EXPECT_TRUE(Left().InputShape().isEmpty());
}

TEST_F(CoverFormTest, TheBoardIconOpensABlankPageOpenedByTheUser) {
    Left().BoardImgClick();
    const board::TBoardForm& board = *LeftContainer->Board;
    EXPECT_TRUE(board.isVisible());
    EXPECT_TRUE(board.OpenedByUser);
    ASSERT_NE(board.ShownPage(), nullptr);
    EXPECT_TRUE(board.ShownPage()->BkgFile.isEmpty());
}

// A tap leaves PressedWin set (the gestures do not clear it); only a pending press or a carry pauses.
TEST_F(CoverFormTest, OnlyAPendingPressOrACarryPausesTheCover) {
    struct Case {
        const char* what;
        bool pressed_win;
        std::int64_t press_time;
        bool carry;
        bool paused;
    };
    const Case cases[] = {
        {"after a tap", true, 0, false, false},
        {"a pending press", false, 12345, false, true},
        {"a carry", false, 0, true, true},
    };
    for (const Case& c : cases) {
        TVisibleWin* win = Window(c.what);
        LeftContainer->AddWin(win);
        station_->PressedWin = c.pressed_win ? win : nullptr;
        station_->PressTime = c.press_time;
        station_->DragWin = c.carry ? win : nullptr;
        Right().ShowSnapshot(common::WelcomeBmp, 77);  // a snapshot that has ended meanwhile
        BoardcastWin = win;
        Tick(Right());
        EXPECT_EQ(Right().MirrorThumb == 0, c.paused) << c.what;
        EXPECT_EQ(Right().SnapshotStamp == 77, c.paused) << c.what;
        EXPECT_EQ(Right().BkgImgPicture == common::BkgBmp, !c.paused) << c.what;

        station_->PressedWin = nullptr;
        station_->PressTime = 0;
        station_->DragWin = nullptr;
        BoardcastWin = nullptr;
        Tick(Right());
        LeftMonitorItemVtr.clear();
    }
}

TEST_F(CoverFormTest, TheShapeIsWhatTheCoverDraws) {
    TVisibleWin* win = Window("doc", 800, 600);
    LeftContainer->AddWin(win);
    RightContainer->AddWin(Window("right", 800, 600));
    TTrayFrame& dial = DialOf(RightMonitorItemVtr, 0);
    dial.move(400, 300);
    const QPoint centre(400 + 110, 300 + 110);
    struct Probe {
        QPoint point;
        bool input;
        bool visible;
    };
    struct Case {
        const char* what;
        std::function<void()> set_up;
        std::vector<Probe> probes;
    };
    const QPoint ring_top = centre + QPoint(0, -90);
    const QPoint face_corner(400 + 12, 300 + 12);
    const QPoint elsewhere(100, 100);
    const std::vector<Case> cases = {
        {"an open ring", [] {}, {{centre, true, true}, {ring_top, true, true}, {face_corner, false, false},
                                 {elsewhere, false, false}}},
        {"a closed ring", [&] { Click(dial, {100, 100}); }, {{centre, true, true}, {ring_top, true, false},
                                                            {elsewhere, false, false}}},
        {"the drag indicator on a closed ring", [&] { Press(dial, {100, 100}); },
         {{centre + QPoint(0, -55), true, true}, {ring_top, true, false}}},
        {"a hidden dial", [&] { Release(dial, {100, 100}); dial.hide(); }, {{centre, false, false}}},
        {"a broadcast", [&] { BoardcastWin = win; Tick(Right()); },
         {{QPoint(800, 540), true, true}, {QPoint(40, 540), false, false}}},
        {"the frozen picture", [&] { Right().ShowSnapshot(common::WelcomeBmp, 5); },
         {{elsewhere, true, true}, {QPoint(40, 540), true, true}}},
    };
    for (const Case& c : cases) {
        c.set_up();
        const QRegion input = Right().InputShape();
        const QRegion visible = Right().VisibleShape();
        for (const Probe& probe : c.probes) {
            EXPECT_EQ(input.contains(probe.point), probe.input) << c.what << " " << probe.point.x() << "," << probe.point.y();
            EXPECT_EQ(visible.contains(probe.point), probe.visible) << c.what << " " << probe.point.x() << "," << probe.point.y();
        }
    }
}

}  // namespace
}  // namespace kv
