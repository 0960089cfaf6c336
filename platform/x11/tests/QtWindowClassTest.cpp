// Our Qt windows as other programs see them: WM_CLASS "FMT" + objectName before the window manager
// manages them, and again after Qt makes the native window anew.
#include "platform/x11/QtWindowClass.h"

#include <QCoreApplication>
#include <QProcess>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "platform/x11/Windows.h"
#include "platform/x11/tests/TestWindow.h"

namespace {

using namespace platform::x11;

using QtWindowClass = test_support::HeadlessSessionTest;

bool FoundByAnotherProcess(const QString& class_name, const QString& title) {
    QProcess peer;
    peer.start(QCoreApplication::applicationDirPath() + "/x11_find_window_peer", {class_name, title});
    return peer.waitForFinished(10000) && peer.exitStatus() == QProcess::NormalExit && peer.exitCode() == 0;
}

bool ShownAndManaged(QWidget& widget) {
    widget.show();
    return test_support::Eventually([&] {
        QCoreApplication::processEvents();
        const std::optional<WindowInfo> info = Describe(static_cast<WindowId>(widget.winId()));
        return info && info->visible && info->frame != info->geometry;
    });
}

TEST_F(QtWindowClass, FormIsFoundByClassAndCaptionFromAnotherProcess) {
    QtWindowClassAdapter adapter;
    QWidget form;
    form.setObjectName("StationForm");
    form.setWindowTitle(QString::fromUtf8("Ventaro双屏"));
    form.resize(300, 200);
    ASSERT_TRUE(ShownAndManaged(form));
    const WindowInfo info = Describe(static_cast<WindowId>(form.winId())).value();
    EXPECT_EQ(info.class_name, "FMTStationForm");
    EXPECT_EQ(info.instance_name, "FMTStationForm");
    EXPECT_EQ(info.title, "Ventaro双屏");
    EXPECT_TRUE(FoundByAnotherProcess("FMTStationForm", QString::fromUtf8("Ventaro双屏")));
    EXPECT_FALSE(FoundByAnotherProcess("FMTStationForm", "Ventaro"));

    // Qt makes the native window anew: the class comes back with it.
    form.hide();
    form.windowHandle()->destroy();
    ASSERT_TRUE(ShownAndManaged(form));
    EXPECT_EQ(Describe(static_cast<WindowId>(form.winId()))->class_name, "FMTStationForm");
}

TEST_F(QtWindowClass, WindowWithoutObjectNameKeepsQtsClass) {
    QtWindowClassAdapter adapter;
    QWidget plain;
    plain.setWindowTitle("plain");
    ASSERT_TRUE(ShownAndManaged(plain));
    EXPECT_NE(Describe(static_cast<WindowId>(plain.winId()))->class_name.rfind("FMT", 0), 0u);
}

}  // namespace
