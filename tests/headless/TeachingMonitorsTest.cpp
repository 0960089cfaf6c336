// The headless session must present the two teaching screens as two monitors of one X screen, the way a
// classroom PC with two touch screens does; window placement tests depend on it.
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

TEST(HeadlessSession, QtSeesTwoTeachingMonitors) {
    if (std::getenv("SUITE_HEADLESS_SESSION") == nullptr) {
        GTEST_SKIP() << "runs only inside tools/headless-session";
    }
    int argc = 1;
    char name[] = "headless_x11_tests";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);

    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    EXPECT_EQ(screens[0]->name(), "TEACH1");
    EXPECT_EQ(screens[0]->geometry(), QRect(0, 0, 1600, 1080));
    EXPECT_EQ(screens[1]->name(), "TEACH2");
    EXPECT_EQ(screens[1]->geometry(), QRect(1600, 0, 1600, 1080));
    EXPECT_EQ(screens[0]->virtualGeometry(), QRect(0, 0, 3200, 1080));
}

}  // namespace
