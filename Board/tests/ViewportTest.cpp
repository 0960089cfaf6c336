// The view's arithmetic: paint area, scroll limits, elastic give, spring-back steps, pinch and the navigator
// buttons, with the numbers a teacher would meet on a 1920 x 1080 board.
#include <gtest/gtest.h>

#include <cmath>

#include "Board/EraserGeometry.h"
#include "Board/Viewport.h"

namespace board {
namespace {

const QSize kForm(1920, 1080);
const QSize kCanvas(5760, 3240);

TEST(ViewportTest, PaintAreaAndLimits) {
    struct Case {
        int max_x;
        int max_y;
        QSize background;
        double zoom;
        QSize area;
        QPoint limits;
    };
    const Case cases[] = {
        // A fresh page: one screen, nothing to scroll.
        {0, 0, kCanvas, 1.0, {1920, 1080}, {0, 0}},
        // Ink at 3000 x 2000: half a screen beyond it.
        {3000, 2000, kCanvas, 1.0, {3960, 2540}, {2040, 1460}},
        // Never beyond the background.
        {5700, 3200, kCanvas, 1.0, {5760, 3240}, {3840, 2160}},
        // A picture page: the background is one screen, at zoom 2 half a screen can move.
        {0, 0, kForm, 2.0, {1920, 1080}, {960, 540}},
        // A canvas narrower than the form would give a negative limit; it stops at 0.
        {0, 0, QSize(1280, 720), 1.0, {1280, 720}, {0, 0}},
    };
    for (const Case& c : cases) {
        const QSize area = PaintArea(c.max_x, c.max_y, kForm, c.background);
        EXPECT_EQ(area, c.area) << c.max_x << "," << c.max_y;
        EXPECT_EQ(ScrollLimits(area, kForm, c.zoom), c.limits) << c.max_x << "," << c.max_y;
    }
}

TEST(ViewportTest, ElasticScrollDampsTheExcessOnly) {
    EXPECT_EQ(ElasticScroll(-100, 0), -39);  // trunc(100^0.8) = 39
    EXPECT_EQ(ElasticScroll(-1, 0), -1);
    EXPECT_EQ(ElasticScroll(0, 0), 0);
    EXPECT_EQ(ElasticScroll(500, 2040), 500);
    EXPECT_EQ(ElasticScroll(2140, 2040), 2040 + 39);
    EXPECT_EQ(ElasticScroll(2040, 2040), 2040);
}

TEST(ViewportTest, SpringBackReachesTheRangeInSteps) {
    const QPoint limits(200, 0);
    EXPECT_EQ(SpringBackStep({-39, 0}, limits), QPoint(0, 0));
    EXPECT_EQ(SpringBackStep({-250, -30}, limits), QPoint(-150, 0));
    EXPECT_EQ(SpringBackStep({350, 20}, limits), QPoint(250, 0));
    EXPECT_EQ(SpringBackStep({250, 0}, limits), QPoint(200, 0));

    // With the limits that a too narrow canvas gives, the steps settle instead of swinging.
    const QPoint narrow = ScrollLimits(PaintArea(0, 0, kForm, QSize(1280, 720)), kForm, 1.0);
    QPoint scroll(-300, 250);
    int steps = 0;
    while (!InScrollRange(scroll.x(), scroll.y(), narrow) && steps < 100) {
        scroll = SpringBackStep(scroll, narrow);
        ++steps;
    }
    EXPECT_EQ(scroll, QPoint(0, 0));
    EXPECT_EQ(steps, 3);
}

TEST(ViewportTest, VisibleRectsFollowTheView) {
    // Over-scrolled to the left: the page edge shows 39 pixels from the form edge.
    auto rects = VisiblePaintRects({1.0, -39, 0}, kForm, kForm);
    ASSERT_TRUE(rects);
    EXPECT_EQ(rects->Source, QRect(0, 0, 1881, 1080));
    EXPECT_EQ(rects->Destination, QRect(39, 0, 1881, 1080));

    // Zoom 2 at (100, 50): 960 x 540 canvas pixels fill the form.
    rects = VisiblePaintRects({2.0, 100, 50}, kForm, QSize(3960, 2540));
    ASSERT_TRUE(rects);
    EXPECT_EQ(rects->Source, QRect(100, 50, 960, 540));
    EXPECT_EQ(rects->Destination, QRect(0, 0, 1920, 1080));

    // Entirely beyond the paint area.
    EXPECT_FALSE(VisiblePaintRects({1.0, 5000, 0}, kForm, kForm));
}

TEST(ViewportTest, PinchClampsAndWaitsForAParting) {
    PinchStart start{1.0, 200};
    EXPECT_DOUBLE_EQ(PinchZoom(start, 400, 1.0), 2.0);
    EXPECT_DOUBLE_EQ(PinchZoom(start, 1000, 2.0), 3.0);
    EXPECT_DOUBLE_EQ(PinchZoom(start, 50, 3.0), 1.0);

    // Both fingers on one point: the zoom stays finite and unchanged until they part; the parting distance
    // becomes the start.
    PinchStart at_one_point{2.0, 0};
    EXPECT_DOUBLE_EQ(PinchZoom(at_one_point, 0, 2.0), 2.0);
    EXPECT_DOUBLE_EQ(PinchZoom(at_one_point, 80, 2.0), 2.0);
    EXPECT_EQ(at_one_point.Distance, 80);
    EXPECT_DOUBLE_EQ(PinchZoom(at_one_point, 120, 2.0), 3.0);
    EXPECT_DOUBLE_EQ(PinchZoom(at_one_point, 60, 3.0), 1.5);
}

TEST(ViewportTest, NavigatorButtons) {
    struct Case {
        int button;
        BoardView before;
        BoardView after;
    };
    const Case cases[] = {
        {kNavLeft, {1.0, 100, 0}, {1.0, 0, 0}},  // not -860
        {kNavLeft, {2.0, 1000, 0}, {2.0, 520, 0}},
        {kNavUp, {1.0, 0, 700}, {1.0, 0, 160}},
        {kNavRight, {1.0, 0, 0}, {1.0, 960, 0}},
        {kNavRight, {1.0, 3500, 0}, {1.0, 3840, 0}},  // stops at the canvas edge
        {kNavDown, {1.0, 0, 2000}, {1.0, 0, 2160}},
        {kNavZoomOut, {2.0, 1500, 100}, {1.0, 0, 0}},
        {kNavZoomOut, {3.0, 1500, 500}, {2.0, 960, 500}},
        {kNavZoomOut, {1.0, 10, 10}, {1.0, 0, 0}},
        {kNavZoomIn, {1.0, 10, 10}, {2.0, 10, 10}},
        {kNavZoomIn, {3.0, 10, 10}, {3.0, 10, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NavigatorButtonView(c.button, c.before, kForm, kCanvas), c.after) << "button " << c.button;
    }
}

TEST(ViewportTest, NavigatorExtentCoversScreenInkAndView) {
    EXPECT_EQ(NavigatorExtent(0, 0, kForm, 0, 0), kForm);
    EXPECT_EQ(NavigatorExtent(3000, 500, kForm, 0, 0), QSize(3000, 1080));
    EXPECT_EQ(NavigatorExtent(100, 100, kForm, 2000, 300), QSize(3920, 1380));
}

TEST(EraserGeometryTest, SquareOnFormAndCanvas) {
    // At zoom 2 the square on screen is 200 x 200, clipped at the form's edges, and wipes 100 x 100.
    EXPECT_EQ(EraserFormRect(500, 400, 2.0, kForm), QRectF(400, 300, 200, 200));
    EXPECT_EQ(EraserFormRect(30, 1070, 1.0, kForm), QRectF(QPointF(0, 1020), QPointF(80, 1080)));
    const TOperationPoint square = EraserCanvasSquare(500, 400, {2.0, 100, 10}, 7);
    EXPECT_EQ(square.Stamp, 7u);
    EXPECT_EQ(ErasedRect(square), QRect(300, 160, 100, 100));
    // Not truncated before the half side is taken off.
    const TOperationPoint odd = EraserCanvasSquare(99, 0, {2.0, 0, 0}, 0);
    EXPECT_EQ(odd.X, 0);
    EXPECT_EQ(odd.X2, 99);
}

TEST(EraserGeometryTest, PalmBoxAroundTheFingers) {
    const std::vector<QPointF> touches = {{100.2, 300}, {180, 250.5}, {220.9, 320}, {140, 390}};
    const QRectF palm = PalmFormRect(touches, kForm);
    EXPECT_EQ(palm, QRectF(QPointF(101, 251), QPointF(221, 390)));
    const TOperationPoint square = PalmCanvasSquare(palm, {2.0, 10, 20}, 5);
    EXPECT_EQ(square.X, 60);
    EXPECT_EQ(square.Y, 145);
    EXPECT_EQ(square.X2, 120);
    EXPECT_EQ(square.Y2, 215);
}

}  // namespace
}  // namespace board
