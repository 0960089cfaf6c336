#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>

#include "Common/Global.h"
#include "Kv/NavForm.h"
#include "TileFixture.h"

namespace kv {
namespace {

class NavFormTest : public TileTest {
  protected:
    NavFormTest() {
        common::AppRunning = true;
        bar_ = LeftContainer->NavForm.get();
        bar_->SlideTimer.stop();  // the tests tick it themselves
        bar_->StartDrag = [this](TVisibleWin* win) { dragged_ = win; };
    }
    ~NavFormTest() override { common::AppRunning = false; }

    void Windows(int n) {
        for (int i = 0; i < n; ++i) {
            Window("window " + std::to_string(i));
        }
    }
    // The last properties the bar gave the thumbnail of source.
    std::optional<x11::ThumbnailProperties> LastUpdate(x11::WindowId source) const {
        std::optional<x11::ThumbnailProperties> last;
        for (const auto& thumbnail : Thumbnails()) {
            if (thumbnail.source == source && thumbnail.registered && !thumbnail.updates.empty()) {
                last = thumbnail.updates.back();
            }
        }
        return last;
    }
    void Drag(QPointF from, QPointF to) {
        bar_->FormMouseDown(from);
        bar_->FormMouseMove(to, true);
        bar_->FormMouseUp();
    }

    TNavForm* bar_ = nullptr;
    TVisibleWin* dragged_ = nullptr;
};

TEST_F(NavFormTest, CellsAndWidthFollowTheScreenWidthAndSimpleMode) {
    struct Case {
        int width;
        bool simple;
        int cells;
        int bar_width;
    };
    for (const Case& c : {Case{1920, false, 5, 1393}, Case{1920, true, 6, 1447}, Case{1280, false, 3, 1017},
                          Case{1280, true, 3, 883}, Case{3840, false, 13, 2897}, Case{801, false, 0, 453},
                          Case{802, false, 1, 641}, Case{633, true, 0, 319}, Case{634, true, 1, 507}}) {
        common::SysConfig->IsSimple = c.simple;
        common::TNvDisplay display = Display(0, 100, "TEACH1");
        display.Bounds.Right = c.width;
        LeftContainer->DisplayRecord = &display;
        TNavForm bar(nullptr, LeftContainer.get());
        bar.FormShow();
        EXPECT_EQ(bar.Cells, c.cells) << c.width << " simple " << c.simple;
        EXPECT_EQ(bar.width(), c.bar_width) << c.width << " simple " << c.simple;
        EXPECT_EQ(bar.geometry().top(), 1080 - 160);
        EXPECT_EQ(bar.geometry().left(), (c.width - c.bar_width) / 2);
        LeftContainer->DisplayRecord = &left_display_;
    }
}

TEST_F(NavFormTest, FirstThumbIsClampedAndTheScrollButtonsShowWhereThereIsMore) {
    ASSERT_EQ(bar_->Cells, 4);  // 1600 wide
    bar_->LayoutThumbs();
    EXPECT_FALSE(bar_->LeftImgVisible);
    EXPECT_FALSE(bar_->RightImgVisible);
    Windows(6);
    bar_->LayoutThumbs();
    EXPECT_FALSE(bar_->LeftImgVisible);
    EXPECT_TRUE(bar_->RightImgVisible);
    bar_->FirstThumb = 5;
    bar_->LayoutThumbs();
    EXPECT_EQ(bar_->FirstThumb, 2);
    EXPECT_TRUE(bar_->LeftImgVisible);
    EXPECT_FALSE(bar_->RightImgVisible);
    bar_->RightImgClick();
    EXPECT_EQ(bar_->FirstThumb, 2);
    bar_->FirstThumb = -3;
    bar_->LayoutThumbs();
    EXPECT_EQ(bar_->FirstThumb, 0);
    bar_->LeftImgClick();
    EXPECT_EQ(bar_->FirstThumb, 0);
    bar_->FirstThumb = 2;
    VisibleWinVtr.resize(3);  // fewer windows than cells
    bar_->LayoutThumbs();
    EXPECT_EQ(bar_->FirstThumb, 0);
}

TEST_F(NavFormTest, AScrollDragSnapsBackBelowACellAndNeverGoesBelowTheStart) {
    Windows(8);
    bar_->FirstThumb = 3;
    bar_->LayoutThumbs();
    Drag({100, 50}, {250, 50});
    EXPECT_EQ(bar_->FirstThumb, 3);
    EXPECT_EQ(bar_->DragOffset, 0);
    Drag({100, 50}, {500, 50});
    EXPECT_EQ(bar_->FirstThumb, 1);
    Drag({100, 50}, {500, 50});
    EXPECT_EQ(bar_->FirstThumb, 0);
    EXPECT_EQ(bar_->DragState, 0);
}

TEST_F(NavFormTest, ACellCutAtTheLeftEndShowsFromTheStripStartWithItsSourceCut) {
    Windows(6);
    bar_->FirstThumb = 1;
    bar_->DragOffset = 138;  // cell 0 at x = -50
    bar_->LayoutThumbs();
    // 800 x 600 fits as 133 x 100: m = 22, cut by 28 surface pixels.
    const auto update = LastUpdate(VisibleWinVtr[0]->Handle);
    ASSERT_TRUE(update.has_value());
    EXPECT_EQ(update->destination.left, 28 + TNavForm::kSurfaceMargin);
    EXPECT_EQ(update->destination.right, 44 + 133 - 28);
    ASSERT_TRUE(update->source.has_value());
    EXPECT_EQ(update->source->left, 28 * 800 / 133);
    EXPECT_EQ(update->source->right, 800);
    EXPECT_FALSE(update->client_only);
}

TEST_F(NavFormTest, ASourceTooTallToShowAtACutEndGetsNoThumbnail) {
    Windows(6);
    windows_->SetThumbnailSourceSize(VisibleWinVtr[0]->Handle, x11::Size{241, 24200});
    windows_->SetThumbnailSourceSize(VisibleWinVtr[4]->Handle, x11::Size{241, 24200});
    bar_->FirstThumb = 1;
    bar_->DragOffset = 138;
    bar_->LayoutThumbs();
    EXPECT_FALSE(LastUpdate(VisibleWinVtr[0]->Handle).has_value());
    bar_->DragOffset = 100;  // entry 4 at x = 664, cut at the right end
    bar_->LayoutThumbs();
    EXPECT_FALSE(LastUpdate(VisibleWinVtr[4]->Handle).has_value());
    EXPECT_TRUE(LastUpdate(VisibleWinVtr[1]->Handle).has_value());
}

TEST_F(NavFormTest, OnlyAMoveOfMoreThanTenPixelsStartsAGestureAndUpwardsDragsTheCellOut) {
    Windows(3);
    bar_->LayoutThumbs();
    bar_->FormMouseDown({100, 50});
    bar_->FormMouseMove({106, 42}, true);  // exactly 10
    EXPECT_EQ(bar_->DragState, 0);
    bar_->FormMouseMove({100, 39}, true);
    EXPECT_EQ(bar_->DragState, 2);
    EXPECT_EQ(dragged_, VisibleWinVtr[0]);
    bar_->FormMouseUp();
    bar_->FormMouseDown({300, 50});
    bar_->FormMouseMove({311, 39}, true);  // up and sideways alike: a drag out
    EXPECT_EQ(dragged_, VisibleWinVtr[1]);
    bar_->FormMouseUp();
    bar_->FormMouseDown({300, 50});
    bar_->FormMouseMove({312, 39}, true);
    EXPECT_EQ(bar_->DragState, 1);
    bar_->FormMouseUp();
}

TEST_F(NavFormTest, TheBarHidesAfterThreeHundredIdleTicksWithTilesAndMinusOneHundredBringsItBack) {
    Windows(1);
    LeftContainer->AddWin(VisibleWinVtr[0]);
    const int shown = 1080 - 160;
    ASSERT_EQ(bar_->y(), shown);
    for (int i = 0; i < 300; ++i) {
        bar_->SlideTick();
    }
    EXPECT_EQ(bar_->y(), shown);
    bar_->SlideTick();
    EXPECT_EQ(bar_->y(), shown + 10);
    for (int i = 0; i < 15; ++i) {
        bar_->SlideTick();
    }
    EXPECT_EQ(bar_->y(), 1080);
    bar_->SlideTick();
    EXPECT_EQ(bar_->y(), 1080);

    bar_->IdleTicks = -100;
    for (int i = 0; i < 400; ++i) {
        bar_->SlideTick();
    }
    EXPECT_EQ(bar_->y(), shown);
    bar_->SlideTick();
    EXPECT_EQ(bar_->y(), shown + 10);
}

TEST_F(NavFormTest, AnEmptyScreenKeepsTheBarAndItsCounterAtRest) {
    bar_->IdleTicks = 500;
    bar_->move(bar_->x(), 1080);
    for (int i = 0; i < 16; ++i) {
        bar_->SlideTick();
    }
    EXPECT_EQ(bar_->y(), 1080 - 160);
    EXPECT_EQ(bar_->IdleTicks, 0);
}

TEST_F(NavFormTest, PageKeysEndOnTheBarOnlyWhenTheRightScreenTookThem) {
    const auto key_accepted = [this](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(bar_, &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(key_accepted(Qt::Key_PageDown));
    TVisibleWin* deck = Window("right - PowerPoint");
    RightContainer->AddWin(deck);
    StartSlideShow(deck);
    EXPECT_TRUE(key_accepted(Qt::Key_PageDown));
    EXPECT_EQ(windows_->keys().back().virtual_key, 34);
    EXPECT_FALSE(key_accepted(Qt::Key_Home));
}

TEST_F(NavFormTest, TheCloseBoxUnderThePressPointIsHighlightedAndItsClickClosesThatWindow) {
    Windows(2);
    bar_->LayoutThumbs();
    const auto painted = [this] {
        QImage image(bar_->width(), 160, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        bar_->PaintSurface(painter);
        return image;
    };
    const QRgb normal = painted().pixel(181, 11);
    bar_->FormMouseDown({190 + 188, 20});  // cell 1's close box
    const QImage pressed = painted();
    EXPECT_EQ(pressed.pixel(181, 11), normal);
    EXPECT_NE(pressed.pixel(181 + 188, 11), normal);
    bar_->BkgRectClick();
    EXPECT_EQ(windows_->close_requests(), std::vector<x11::WindowId>{VisibleWinVtr[1]->Handle});
    EXPECT_EQ(windows_->activations().back(), VisibleWinVtr[1]->Handle);
    bar_->FormMouseUp();
    EXPECT_EQ(painted().pixel(181 + 188, 11), normal);
}

TEST_F(NavFormTest, ACellShowsTheWindowsIconConvertedOnce) {
    x11::WindowInfo info;
    info.class_name = "Notepad";
    info.title = "with icon";
    info.visible = true;
    info.geometry = info.frame = x11::Rect{0, 0, 800, 600};
    x11::Image icon;
    icon.width = icon.height = 2;
    icon.pixels.assign(4, 0xFF00FF00u);
    const x11::WindowId id = windows_->Add(info, 0, {}, icon);
    auto record = std::make_unique<TVisibleWin>(id, common::TRect{0, 0, 800, 600}, "with icon", "Notepad", 0, 1);
    TVisibleWin* win = record.get();
    VisibleWinMap[id] = std::move(record);
    VisibleWinVtr.push_back(win);
    Windows(1);
    bar_->LayoutThumbs();
    ASSERT_NE(bar_->Thumbs[0].Icon, nullptr);
    EXPECT_EQ(bar_->Thumbs[0].Icon, win->Icon.get());
    EXPECT_EQ(bar_->Thumbs[1].Icon, nullptr);
    bar_->LayoutThumbs();
    EXPECT_EQ(bar_->Thumbs[0].Icon, win->Icon.get());
}

}  // namespace
}  // namespace kv
