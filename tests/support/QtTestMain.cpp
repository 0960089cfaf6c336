// GoogleTest main for tests of forms and widgets: one QApplication for the whole test program, as a real
// program has, so widgets, timers and queued calls behave as they do in the suite.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
