// The navigator: which buttons show for a view, what its picture shows (the used canvas, the framed view,
// the dimmed rest) and how its buttons take presses.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Board/BoardResources.h"
#include "Board/Thum.h"
#include "BoardTestSupport.h"

namespace board {
namespace {

const QSize kForm(1920, 1080);

QImage Filled(QSize size, QRgb color) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(color));
    return image;
}

class ThumTest : public ::testing::Test {
  protected:
    void SetUp() override { testing_support::EnsureBoardResources(); }

    std::vector<int> ShownButtons() const {
        std::vector<int> shown;
        for (int i = 0; i < kNavButtonCount; ++i) {
            if (thum_.NavButtonRects[static_cast<size_t>(i)]) {
                shown.push_back(i);
            }
        }
        return shown;
    }
    // Presses and releases at a point of the button's rectangle, in form coordinates.
    static QPoint CentreOf(const TThum& thum, int button) {
        const common::TRect& rect = *thum.NavButtonRects[static_cast<size_t>(button)];
        return QPoint((rect.Left + rect.Right) / 2 + thum.NavLeft,
                      (rect.Top + rect.Bottom) / 2 + thum.NavTop);
    }

    TThum thum_;
    QImage background_ = Filled(QSize(5760, 3240), 0xFF003822);
    QImage ink_ = Filled(QSize(5760, 3240), 0x00000000);
};

TEST_F(ThumTest, PicturesAndStartState) {
    EXPECT_EQ(thum_.NavBitmap.size(), QSize(484, 274));
    EXPECT_EQ(thum_.PressedButton, -1);
    EXPECT_EQ(thum_.NavNormalBmps[kNavLeft].size(), QSize(36, 90));
    EXPECT_EQ(thum_.NavPressedBmps[kNavRight].size(), QSize(36, 90));
    EXPECT_EQ(thum_.NavNormalBmps[kNavUp].size(), QSize(160, 36));
    EXPECT_EQ(thum_.NavPressedBmps[kNavDown].size(), QSize(160, 36));
    EXPECT_EQ(thum_.NavNormalBmps[kNavZoomIn].size(), QSize(40, 40));
    EXPECT_EQ(thum_.NavPressedBmps[kNavZoomOut].size(), QSize(40, 40));
    EXPECT_NE(thum_.NavNormalBmps[kNavZoomIn], thum_.NavPressedBmps[kNavZoomIn]);
    for (const auto& rect : thum_.NavButtonRects) {
        EXPECT_FALSE(rect);
    }
}

TEST_F(ThumTest, FreshPageShowsOnlyZoomIn) {
    thum_.UpdateNavigator(background_, ink_, 1.0, 0, 0, kForm, kForm);
    EXPECT_EQ(ShownButtons(), std::vector<int>({kNavZoomIn}));
    EXPECT_EQ(thum_.ContentWidth, 480);
    EXPECT_EQ(thum_.ContentHeight, 270);
    // Transparent but for the button.
    EXPECT_EQ(qAlpha(thum_.NavBitmap.pixel(100, 100)), 0);
    EXPECT_EQ(*thum_.NavButtonRects[kNavZoomIn], (common::TRect{442, 2, 482, 42}));
    EXPECT_GT(qAlpha(thum_.NavBitmap.pixel(462, 22)), 0);
}

TEST_F(ThumTest, ButtonsFollowTheView) {
    struct Case {
        double zoom;
        int scroll_x;
        int scroll_y;
        QSize extent;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {3.0, 0, 0, kForm, {kNavRight, kNavDown, kNavZoomOut}},
        {2.0, 100, 100, kForm, {kNavLeft, kNavUp, kNavRight, kNavDown, kNavZoomOut, kNavZoomIn}},
        {1.0, 0, 0, QSize(3840, 1080), {kNavRight, kNavZoomIn}},
        {1.0, 1920, 0, QSize(3840, 1080), {kNavLeft, kNavZoomIn}},
    };
    for (const Case& c : cases) {
        thum_.UpdateNavigator(background_, ink_, c.zoom, c.scroll_x, c.scroll_y, kForm, c.extent);
        EXPECT_EQ(ShownButtons(), c.shown) << c.zoom << " " << c.scroll_x;
    }
}

TEST_F(ThumTest, PictureShowsTheUsedCanvasAndFramesTheView) {
    // Ink in the right half of a two-screen extent; the view on the left screen.
    QPainter(&ink_).fillRect(QRect(2400, 200, 800, 400), QColor(255, 0, 0));
    const QSize extent(3840, 1080);
    thum_.UpdateNavigator(background_, ink_, 1.0, 0, 0, kForm, extent);
    EXPECT_EQ(thum_.ContentWidth, 480);
    EXPECT_EQ(thum_.ContentHeight, 135);
    // View frame: left 2, right trunc(480 x 1920 / 3840 + 4) = 244.
    const QRgb in_view = thum_.NavBitmap.pixel(100, 60);
    EXPECT_EQ(qAlpha(in_view), 255);
    EXPECT_NEAR(qGreen(in_view), 0x38, 2);
    // The ink shows, outside the view: dark twice over and half transparent.
    const QRgb ink_outside = thum_.NavBitmap.pixel(350, 50);
    EXPECT_EQ(qAlpha(ink_outside), 0x7F);
    EXPECT_NEAR(qRed(ink_outside), 255 / 4, 2);
    const QRgb bare_outside = thum_.NavBitmap.pixel(300, 120);
    EXPECT_NEAR(qGreen(bare_outside), 0x38 / 4, 2);
    // The frame line of the view: the view brush over the page, outside the inner view so darkened once.
    EXPECT_LT(qGreen(thum_.NavBitmap.pixel(245, 60)), qGreen(in_view));
}

TEST_F(ThumTest, PressReleaseOverTheButtonRunsItOnce) {
    int zoom_ins = 0;
    thum_.OnNavZoomIn = [&](TThum& sender) {
        EXPECT_EQ(&sender, &thum_);
        ++zoom_ins;
    };
    thum_.NavLeft = 1920 - 4 - 480;
    thum_.UpdateNavigator(background_, ink_, 1.0, 0, 0, kForm, kForm);
    const QPoint button = CentreOf(thum_, kNavZoomIn);
    const QImage before = thum_.NavBitmap.copy();

    EXPECT_FALSE(thum_.PointerDown(QPoint(10, 500)));
    EXPECT_EQ(thum_.PressedButton, -1);
    EXPECT_FALSE(thum_.PointerMove(QPoint(10, 500)));
    EXPECT_FALSE(thum_.PointerUp(QPoint(10, 500)));

    ASSERT_TRUE(thum_.PointerDown(button));
    EXPECT_EQ(thum_.PressedButton, kNavZoomIn);
    EXPECT_NE(thum_.NavBitmap, before);  // the pressed look
    EXPECT_TRUE(thum_.PointerMove(QPoint(10, 500)));
    EXPECT_TRUE(thum_.PointerUp(button));
    EXPECT_EQ(zoom_ins, 1);
    EXPECT_EQ(thum_.PressedButton, -1);
}

TEST_F(ThumTest, ReleaseOutsideCancelsAndKeepsThePressedLook) {
    int zoom_ins = 0;
    thum_.OnNavZoomIn = [&](TThum&) { ++zoom_ins; };
    thum_.UpdateNavigator(background_, ink_, 1.0, 0, 0, kForm, kForm);
    const QImage normal = thum_.NavBitmap.copy();
    ASSERT_TRUE(thum_.PointerDown(CentreOf(thum_, kNavZoomIn)));
    const QImage pressed = thum_.NavBitmap.copy();
    EXPECT_TRUE(thum_.PointerUp(QPoint(5, 400)));
    EXPECT_EQ(zoom_ins, 0);
    EXPECT_EQ(thum_.PressedButton, -1);
    EXPECT_EQ(thum_.NavBitmap, pressed);
    EXPECT_NE(thum_.NavBitmap, normal);
}

TEST_F(ThumTest, ButtonsWithoutEventDoNothing) {
    thum_.UpdateNavigator(background_, ink_, 2.0, 100, 100, kForm, kForm);
    ASSERT_TRUE(thum_.PointerDown(CentreOf(thum_, kNavLeft)));
    EXPECT_TRUE(thum_.PointerUp(CentreOf(thum_, kNavLeft)));
}

}  // namespace
}  // namespace board
