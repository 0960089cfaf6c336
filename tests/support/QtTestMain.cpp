// GoogleTest main for tests of forms and widgets: one QApplication for the whole test program, as a real
// program has, so widgets, timers and queued calls behave as they do in the suite.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // CTest lists the cases before it runs them, outside any window system: listing needs no application.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
