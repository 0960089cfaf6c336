// An overlay of ours cut to a corner: clicks beside the corner reach the window below, and without a
// compositing manager the overlay is not drawn there either.
#include "platform/x11/QtWindowShape.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/x11/Compositor.h"
#include "platform/x11/Windows.h"
#include "platform/x11/tests/TestWindow.h"

namespace {

using namespace platform::x11;
using test_support::Eventually;
using test_support::TestWindow;
using test_support::TestWindowOptions;

constexpr std::uint32_t BLUE = 0x0000FF;
constexpr std::uint32_t RED = 0xFF0000;

class Overlay : public QWidget {
  public:
    Overlay() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::red);
        setPalette(palette);
        setAutoFillBackground(true);
    }
    int presses = 0;

  protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

std::uint32_t ScreenPixel(Point at) {
    const Image image = CaptureScreenArea(Rect{at.x, at.y, at.x + 1, at.y + 1});
    return image.empty() ? 0xFFFFFFFFu : image.pixels[0] & 0xFFFFFFu;
}

bool Pumped(const std::function<bool()>& condition) {
    return Eventually([&] {
        QCoreApplication::processEvents();
        return condition();
    });
}

class QtWindowShape : public test_support::HeadlessSessionTest {
  protected:
    void SetUp() override {
        HeadlessSessionTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        TestWindowOptions options;
        options.colour = BLUE;
        below_ = std::make_unique<TestWindow>(options);
        ASSERT_TRUE(below_->Show());
        ASSERT_TRUE(PlaceWindow(below_->id(), Placement{Rect{100, 100, 500, 400}, Stacking::Top, false, true}));
        geometry_ = Describe(below_->id())->geometry;

        overlay_.setGeometry(geometry_.left, geometry_.top, 400, 300);
        overlay_.show();
        ASSERT_TRUE(Pumped([&] { return ScreenPixel(Beside()) == RED; }));
    }

    Point Corner() const { return {geometry_.left + 20, geometry_.top + 20}; }
    Point Beside() const { return {geometry_.left + 200, geometry_.top + 150}; }

    std::unique_ptr<TestWindow> below_;
    Rect geometry_;
    Overlay overlay_;
};

TEST_F(QtWindowShape, ClicksBesideTheInputShapeReachTheWindowBelow) {
    ASSERT_TRUE(SetInputShape(overlay_, QRegion(0, 0, 50, 50)));

    ASSERT_TRUE(ClickAt(Beside()));
    EXPECT_FALSE(below_->Collect(2000).pressed_buttons.empty());
    EXPECT_EQ(overlay_.presses, 0);

    ASSERT_TRUE(ClickAt(Corner()));
    EXPECT_TRUE(Pumped([&] { return overlay_.presses == 1; }));

    // The input shape leaves what is drawn alone.
    EXPECT_EQ(ScreenPixel(Beside()), RED);
}

TEST_F(QtWindowShape, VisibleShapeShowsTheWindowBelowBesideIt) {
    if (CompositingManagerRuns()) {
        GTEST_SKIP() << "a compositing manager draws the overlay's translucency itself";
    }
    ASSERT_TRUE(SetVisibleShape(overlay_, QRegion(0, 0, 50, 50)));
    EXPECT_TRUE(Pumped([&] { return ScreenPixel(Beside()) == BLUE; }));
    EXPECT_EQ(ScreenPixel(Corner()), RED);

    ASSERT_TRUE(ClearVisibleShape(overlay_));
    EXPECT_TRUE(Pumped([&] { return ScreenPixel(Beside()) == RED; }));
}

}  // namespace
