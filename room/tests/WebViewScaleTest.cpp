// The browser's host at a device-pixel ratio of 1.5: Qt scales the view, so a host of 800 x 600 units
// holds a view of 1200 x 900 device pixels at its origin.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWebEngineView>

#include "Waiting.h"
#include "room/BrowserEngine.h"
#include "room/WebViewForm.h"

namespace room {
namespace {

TEST(WebViewHostScale, AHostOf800By600UnitsHoldsAViewOf1200By900Pixels) {
    if (qgetenv("DISPLAY").isEmpty())
        GTEST_SKIP() << "needs the headless X session";
    QWidget window;
    window.resize(900, 700);
    auto* host = new TWebViewForm(&window);
    host->setGeometry(0, 0, 800, 600);
    auto* view = new QWebEngineView();
    host->SetChildWindow(view);
    window.show();
    ASSERT_TRUE(suite_test::PumpUntil([&] { return view->isVisible(); }));
    EXPECT_DOUBLE_EQ(view->devicePixelRatioF(), 1.5);
    EXPECT_EQ(view->pos(), QPoint(0, 0));
    EXPECT_EQ(view->size() * view->devicePixelRatioF(), QSize(1200, 900));
    host->resize(400, 300);
    EXPECT_EQ(view->size() * view->devicePixelRatioF(), QSize(600, 450));
}

}  // namespace
}  // namespace room

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    qputenv("QT_SCALE_FACTOR", "1.5");
    room::PrepareBrowserEngine();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
