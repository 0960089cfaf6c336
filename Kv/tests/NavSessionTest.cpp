// The navigation bar on a real X server with openbox: a cell shows its window's live thumbnail and icon,
// a cell dragged upwards starts a Qt drag with the window's id, and a click on its close box asks the window
// to close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QTemporaryDir>

#include "Common/DisplayList.h"
#include "Common/Global.h"
#include "Common/SysConfig.h"
#include "Kv/Container.h"
#include "Kv/NavForm.h"
#include "Kv/StationForm.h"
#include "Kv/VisibleWin.h"
#include "EndpointThread.h"
#include "Kv/PeerCommands.h"
#include "ScopedBusDir.h"
#include "SessionSupport.h"
#include "Waiting.h"
#include "platform/x11/QtWindowClass.h"
#include "platform/x11/tests/TestWindow.h"

namespace kv {
namespace {

namespace x11 = platform::x11;
using test::MostlyOfColour;

TEST(NavSessionTest, ACellShowsItsWindowLiveCanBeDraggedOutAndItsCloseBoxClosesTheWindow) {
    QTemporaryDir pictures;
    test::PrepareKelvaneGlobals(pictures);
    ASSERT_GE(common::ExtDisplays.size(), 2u);
    ASSERT_TRUE(test::AddConsoleMonitor());

    x11::test_support::TestWindowOptions options;
    options.title = "strip test window";
    options.width = 800;
    options.height = 600;
    options.colour = 0x22AA44;
    options.icon = {2, 2, 0xFFCC2211u, 0xFFCC2211u, 0xFFCC2211u, 0xFFCC2211u};
    x11::test_support::TestWindow window(options);
    ASSERT_TRUE(window.Show());
    {
        platform::x11::QtWindowClassAdapter window_class;
        TStationForm station;
        StationForm = &station;
        station.show();
        ASSERT_TRUE(LeftContainer != nullptr);
        auto record = std::make_unique<TVisibleWin>(window.id(), common::TRect{0, 0, 800, 600},
                                                    QString::fromStdString(options.title), "SuiteTestWindow", 0, 0);
        VisibleWinVtr.push_back(record.get());
        TNavForm* bar = LeftContainer->NavForm.get();
        bar->LayoutThumbs();
        const common::TRect dest = bar->Thumbs.at(0).Dest;
        const QPoint origin = bar->mapToGlobal(QPoint(dest.Left, dest.Top));
        const int inset = 10;
        EXPECT_TRUE(suite_test::PumpUntil([&] {
            return MostlyOfColour(x11::CaptureScreenArea(x11::Rect{origin.x() + inset, origin.y() + inset,
                                                                   origin.x() + dest.Width() - inset,
                                                                   origin.y() + dest.Height() - inset}),
                                  options.colour);
        }, 10000));
        // The icon's place: surface (30, 14) to (46, 30).
        const QPoint icon = bar->mapToGlobal(QPoint(TNavForm::kSurfaceMargin + 32, TNavForm::kSurfaceMargin + 16));
        EXPECT_TRUE(suite_test::PumpUntil([&] {
            return MostlyOfColour(x11::CaptureScreenArea(x11::Rect{icon.x(), icon.y(), icon.x() + 12, icon.y() + 12}),
                                  0xCC2211);
        }, 5000));

        // A click on the close box, delivered to the bar as Qt would (the pointer's return trip of a synthetic
        // click reaches Qt before its release).
        const QPointF close(TNavForm::kSurfaceMargin + 192, TNavForm::kSurfaceMargin + 22);
        const QPointF global = bar->mapToGlobal(close);
        QMouseEvent press(QEvent::MouseButtonPress, close, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, close, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
        int deletes = 0;
        suite_test::PumpUntil([&] {
            deletes += window.Collect(0).delete_requests;
            return deletes > 0;
        }, 5000);
        EXPECT_EQ(deletes, 1);
        // Dragging the cell upwards starts a Qt drag carrying the window's id; cancelled from inside its loop.
        QByteArray carried;
        QTimer::singleShot(300, bar, [&] {
            if (const auto* drag = bar->findChild<QDrag*>(); drag != nullptr && drag->mimeData() != nullptr) {
                carried = drag->mimeData()->data(kVisibleWinMimeType);
            }
            QDrag::cancel();
        });
        bar->FormMouseDown(QPointF(100, 60));
        bar->FormMouseMove(QPointF(100, 30), true);
        EXPECT_EQ(carried, QByteArray::number(static_cast<qulonglong>(window.id())));
        EXPECT_EQ(bar->DragState, 0);
        bar->FormMouseUp();

        VisibleWinVtr.clear();
        LeftMonitorItemVtr.clear();
        RightMonitorItemVtr.clear();
    }
    common::SysConfig.reset();
}

// Skylo records the left screen; record pressed on the right bar moves its form there, and at the next
// tick of both timers the right bar shows the recording and the left one idles.
TEST(NavSessionTest, TheRecordButtonFollowsTheScreenSkylosFormLiesOn) {
    QTemporaryDir pictures;
    test::PrepareKelvaneGlobals(pictures);
    ASSERT_GE(common::ExtDisplays.size(), 2u);
    suite_test::ScopedBusDir bus_dir;
    suite_test::EndpointThread skylo(kSkyloFormClass, kSkyloFormCaption, suite_test::EndpointReplies{{}, 1});
    x11::test_support::TestWindowOptions options;
    options.class_name = kSkyloFormClass;
    options.title = kSkyloFormCaption;
    x11::test_support::TestWindow skylo_form(options);
    ASSERT_TRUE(skylo_form.Show());
    {
        platform::x11::QtWindowClassAdapter window_class;
        TStationForm station;
        StationForm = &station;
        station.show();
        ASSERT_TRUE(RightContainer != nullptr);
        TNavForm* left = LeftContainer->NavForm.get();
        TNavForm* right = RightContainer->NavForm.get();
        for (TNavForm* bar : {left, right}) {
            bar->Timer1.stop();  // the test ticks them
        }
        const common::TRect left_screen = LeftContainer->DisplayRecord->Bounds;
        const common::TRect right_screen = RightContainer->DisplayRecord->Bounds;
        ASSERT_NE(left_screen.Left, right_screen.Left);
        ASSERT_TRUE(x11::PlaceWindow(skylo_form.id(), x11::Placement{x11::Rect{left_screen.Left, 100, left_screen.Left + 400, 400},
                                                                     x11::Stacking::Unchanged, false, true}));
        left->Timer1Timer();
        right->Timer1Timer();
        EXPECT_EQ(left->RecordImg.Tag, 11);
        EXPECT_EQ(right->RecordImg.Tag, 7);

        right->RecordImgClick();
        const auto device = skylo.WaitCopyData(SKYLO_COPY_LIVE_DEVICE);
        ASSERT_TRUE(device.has_value());
        EXPECT_EQ(device->Text(), RightContainer->DisplayRecord->DeviceName);
        left->Timer1Timer();
        right->Timer1Timer();
        EXPECT_EQ(right->RecordImg.Tag, 11);
        EXPECT_EQ(right->RecordImg.Picture, common::NavBtnBmps[22]);
        EXPECT_EQ(left->RecordImg.Tag, 7);
        EXPECT_EQ(left->RecordImg.Picture, common::NavBtnBmps[14]);
        const auto placed = x11::Describe(skylo_form.id());
        ASSERT_TRUE(placed.has_value());
        EXPECT_EQ(placed->frame.left, right_screen.Left);
        EXPECT_TRUE(placed->topmost);
    }
    common::SysConfig.reset();
}

}  // namespace
}  // namespace kv
