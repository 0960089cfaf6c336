// GoogleTest main for the browser windows: Qt WebEngine prepared as QorRoom prepares it, then one
// application for all cases.
#include <QApplication>

#include <gtest/gtest.h>

#include "platform/x11/QtWindowClass.h"
#include "room/BrowserEngine.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    room::PrepareBrowserEngine();
    QApplication app(argc, argv);
    platform::x11::QtWindowClassAdapter window_class;
    return RUN_ALL_TESTS();
}
