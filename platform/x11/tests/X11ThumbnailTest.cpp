// Live thumbnails into a Qt window, clicks at a point, posted keys and screen captures, read back from the
// headless session's screen. Each case runs alone: other windows would cover what is read.
#include <QCoreApplication>
#include <QPalette>
#include <QWidget>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include "platform/x11/Keys.h"
#include "platform/x11/Windows.h"
#include "platform/x11/tests/TestWindow.h"

namespace {

using namespace platform::x11;
using test_support::Eventually;
using test_support::TestWindow;
using test_support::TestWindowOptions;

constexpr std::uint32_t RED = 0xFF0000;
constexpr std::uint32_t BLUE = 0x0000FF;
constexpr std::uint32_t GREEN = 0x00FF00;
constexpr std::uint32_t YELLOW = 0xFFFF00;
constexpr std::uint32_t GREY = 0x808080;

std::uint32_t ScreenPixel(Point at) {
    const Image image = CaptureScreenArea(Rect{at.x, at.y, at.x + 1, at.y + 1});
    return image.empty() ? 0xFFFFFFFFu : image.pixels[0] & 0xFFFFFFu;
}

constexpr Rect kTarget{40, 40, 240, 190};  // 200 x 150 in the destination

ThumbnailProperties Properties(std::optional<Rect> source = std::nullopt, bool visible = true) {
    return ThumbnailProperties{kTarget, source, visible, true};
}

bool Placed(WindowId window, const Rect& frame) {
    return PlaceWindow(window, Placement{frame, Stacking::Top, false, true});
}

class X11Thumbnails : public test_support::HeadlessSessionTest {
  protected:
    void SetUp() override {
        HeadlessSessionTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        form_ = std::make_unique<QWidget>();
        QPalette palette = form_->palette();
        palette.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        form_->setPalette(palette);
        form_->setAutoFillBackground(true);
        form_->resize(600, 400);
        form_->show();
        destination_ = static_cast<WindowId>(form_->winId());
        ASSERT_TRUE(Eventually([&] {
            QCoreApplication::processEvents();
            const std::optional<WindowInfo> info = Describe(destination_);
            return info && info->visible && info->frame != info->geometry;
        }));
        ASSERT_TRUE(Placed(destination_, Rect{40, 40, 642, 465}));
        origin_ = Point{Describe(destination_)->geometry.left, Describe(destination_)->geometry.top};
        Pump();
    }

    void TearDown() override { form_.reset(); }

    static void Pump() {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // The screen pixels at the middle of the destination rectangle's left and right quarters.
    bool Shows(std::uint32_t left, std::uint32_t right) {
        return Eventually([&] {
            QCoreApplication::processEvents();
            return ScreenPixel(Point{origin_.x + kTarget.left + 50, origin_.y + kTarget.top + 75}) == left &&
                   ScreenPixel(Point{origin_.x + kTarget.left + 150, origin_.y + kTarget.top + 75}) == right;
        });
    }

    static TestWindowOptions Pattern() {
        TestWindowOptions options;
        options.colour = RED;
        options.right_colour = BLUE;
        options.width = 400;
        options.height = 300;
        return options;
    }

    std::unique_ptr<QWidget> form_;
    WindowId destination_ = 0;
    Point origin_;
};

TEST_F(X11Thumbnails, ShowsTheScaledSourceAndFollowsItsProperties) {
    TestWindow source(Pattern());
    ASSERT_TRUE(source.Show());
    ASSERT_TRUE(Placed(source.id(), Rect{900, 100, 1302, 425}));
    const ThumbnailId thumbnail = RegisterThumbnail(destination_, source.id());
    ASSERT_NE(thumbnail, 0u);
    EXPECT_EQ(ThumbnailSourceSize(thumbnail), (Size{400, 300}));
    ASSERT_TRUE(UpdateThumbnail(thumbnail, Properties()));
    EXPECT_TRUE(Shows(RED, BLUE));

    ASSERT_TRUE(UpdateThumbnail(thumbnail, Properties(Rect{200, 0, 400, 300})));
    EXPECT_TRUE(Shows(BLUE, BLUE));
    ASSERT_TRUE(UpdateThumbnail(thumbnail, Properties(std::nullopt, false)));
    EXPECT_TRUE(Shows(GREY, GREY));
    ASSERT_TRUE(UpdateThumbnail(thumbnail, Properties()));
    EXPECT_TRUE(Shows(RED, BLUE));

    // Qt paints its window anew: the thumbnail stays over it.
    form_->update();
    form_->repaint();
    Pump();
    EXPECT_TRUE(Shows(RED, BLUE));

    // The source changes by itself: the next redraw carries it.
    source.SetColours(GREEN, YELLOW);
    EXPECT_TRUE(Shows(GREEN, YELLOW));

    ASSERT_TRUE(Placed(source.id(), Rect{900, 100, 1202, 325}));
    EXPECT_TRUE(Eventually([&] { return ThumbnailSourceSize(thumbnail) == (Size{300, 200}); }));

    UnregisterThumbnail(thumbnail);
    EXPECT_TRUE(Shows(GREY, GREY));
    EXPECT_FALSE(UpdateThumbnail(thumbnail, Properties()));
    EXPECT_TRUE(ChildWindows(destination_).empty());
}

TEST_F(X11Thumbnails, CoveredAndOffScreenSourcesKeepTheirContents) {
    TestWindow source(Pattern());
    ASSERT_TRUE(source.Show());
    const Rect frame{900, 100, 1302, 425};
    ASSERT_TRUE(Placed(source.id(), frame));
    const ThumbnailId thumbnail = RegisterThumbnail(destination_, source.id());
    ASSERT_NE(thumbnail, 0u);
    ASSERT_TRUE(UpdateThumbnail(thumbnail, Properties()));
    EXPECT_TRUE(ChildWindows(destination_).empty());  // the layer's own window is nobody's child

    TestWindowOptions cover_options;
    cover_options.colour = GREY;
    TestWindow cover(cover_options);
    ASSERT_TRUE(cover.Show());
    ASSERT_TRUE(Placed(cover.id(), frame));
    source.SetColours(GREEN, YELLOW);
    EXPECT_TRUE(Shows(GREEN, YELLOW));
    const Image captured = CaptureWindow(source.id());
    ASSERT_EQ(captured.width, 400);
    EXPECT_EQ(captured.pixels[150 * 400 + 100] & 0xFFFFFFu, GREEN);

    // openbox keeps a part of every window on the screen: the right half goes beyond it.
    PlaceWindow(source.id(), Placement{Rect{3000, 100, 3402, 425}, Stacking::Unchanged, false, false});
    ASSERT_TRUE(Eventually([&] { return Describe(source.id())->geometry.left + 200 >= 3200; }));
    source.SetColours(BLUE, RED);
    EXPECT_TRUE(Shows(BLUE, RED));
    UnregisterThumbnail(thumbnail);
}

TEST_F(X11Thumbnails, MinimisedSourceShowsNothing) {
    TestWindow source(Pattern());
    ASSERT_TRUE(source.Show());
    ASSERT_TRUE(Placed(source.id(), Rect{900, 100, 1302, 425}));
    const ThumbnailId thumbnail = RegisterThumbnail(destination_, source.id());
    ASSERT_TRUE(UpdateThumbnail(thumbnail, Properties()));
    EXPECT_TRUE(Shows(RED, BLUE));
    ASSERT_TRUE(source.Iconify());
    ASSERT_TRUE(UpdateThumbnail(thumbnail, Properties()));
    EXPECT_TRUE(Shows(GREY, GREY));
    UnregisterThumbnail(thumbnail);
}

TEST_F(X11Thumbnails, RegisteringAGoneWindowFails) {
    WindowId gone = 0;
    {
        TestWindow source;
        gone = source.id();
    }
    EXPECT_TRUE(Eventually([&] { return !IsWindow(gone); }));
    EXPECT_EQ(RegisterThumbnail(destination_, gone), 0u);
    EXPECT_EQ(RegisterThumbnail(0x7FFFFFF, destination_), 0u);
}

using X11Pointer = test_support::HeadlessSessionTest;

TEST_F(X11Pointer, ClickAtAPointArrivesThereAndThePointerGoesBack) {
    TestWindow window;
    ASSERT_TRUE(window.Show());
    ASSERT_TRUE(Placed(window.id(), Rect{300, 200, 702, 525}));
    const WindowInfo info = Describe(window.id()).value();
    ASSERT_TRUE(ClickAt(Point{1500, 900}));  // the pointer starts away from the window
    window.Collect(50);
    const std::optional<Point> before = PointerPosition();
    ASSERT_TRUE(before.has_value());
    ASSERT_TRUE(ClickAt(Point{info.geometry.left + 30, info.geometry.top + 40}));
    const test_support::ReceivedEvents received = window.Collect(200);
    EXPECT_EQ(received.pressed_buttons, std::vector<int>{1});
    EXPECT_EQ(received.released_buttons, std::vector<int>{1});
    ASSERT_EQ(received.pressed_at.size(), 1u);
    EXPECT_EQ(received.pressed_at[0], (Point{30, 40}));
    EXPECT_EQ(PointerPosition(), before);
}

TEST_F(X11Pointer, PostedKeysArriveWithoutTheFocus) {
    TestWindow target;
    TestWindow other;
    ASSERT_TRUE(target.Show());
    ASSERT_TRUE(other.Show());
    ActivateWindow(other.id());
    ASSERT_TRUE(Eventually([&] { return ActiveWindow() == other.id(); }));
    EXPECT_TRUE(PostKey(target.id(), VK_LEFT, true));
    EXPECT_TRUE(PostKey(target.id(), VK_LEFT, false));
    const test_support::ReceivedEvents received = target.Collect(200);
    EXPECT_EQ(received.pressed_keysyms, std::vector<std::uint32_t>{XK_Left});
    EXPECT_EQ(received.released_keysyms, std::vector<std::uint32_t>{XK_Left});
    EXPECT_TRUE(other.Collect(0).pressed_keysyms.empty());
    EXPECT_FALSE(PostKey(target.id(), 0x07, true));
}

TEST_F(X11Pointer, ScreenAreaHasItsSizeAndTheWindowsColour) {
    TestWindowOptions options;
    options.colour = 0x12AB34;
    TestWindow window(options);
    ASSERT_TRUE(window.Show());
    ASSERT_TRUE(Placed(window.id(), Rect{300, 200, 702, 525}));
    const Rect geometry = Describe(window.id())->geometry;
    const Image image =
        CaptureScreenArea(Rect{geometry.left + 10, geometry.top + 10, geometry.left + 60, geometry.top + 50});
    ASSERT_EQ(image.width, 50);
    ASSERT_EQ(image.height, 40);
    EXPECT_EQ(image.pixels.front(), 0xFF12AB34u);
    EXPECT_EQ(image.pixels.back(), 0xFF12AB34u);
}

}  // namespace
