// The station form on a real X server with openbox: a window tiled on the left screen shows as a live
// thumbnail in the left half, and a tap on its tile clicks the window at the matching point.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include "Common/DisplayList.h"
#include "Common/SysConfig.h"
#include "Kv/Container.h"
#include "Kv/StationForm.h"
#include "Kv/VisibleWin.h"
#include "HeldWindowManager.h"
#include "SessionSupport.h"
#include "Waiting.h"
#include "platform/x11/QtWindowClass.h"
#include "platform/x11/tests/TestWindow.h"

namespace kv {
namespace {

namespace x11 = platform::x11;
using test::MostlyOfColour;

TEST(StationSessionTest, ATiledWindowShowsAsALiveThumbnailInTheLeftHalf) {
    QTemporaryDir pictures;
    test::PrepareKelvaneGlobals(pictures);
    ASSERT_GE(common::ExtDisplays.size(), 2u);

    x11::test_support::TestWindowOptions options;
    options.title = "tiled test window";
    options.width = 800;
    options.height = 600;
    options.colour = 0x22AA44;
    x11::test_support::TestWindow window(options);
    ASSERT_TRUE(window.Show());

    {
        platform::x11::QtWindowClassAdapter window_class;
        TStationForm station;
        StationForm = &station;
        station.show();
        ASSERT_TRUE(LeftContainer != nullptr);
        TVisibleWin record(window.id(), common::TRect{0, 0, 800, 600}, QString::fromStdString(options.title),
                           "SuiteTestWindow", 0, 0);
        LeftContainer->AddWin(&record);
        EXPECT_TRUE(suite_test::PumpUntil([&] {
            const TMonitorItem* tile = LeftMonitorItemVtr.empty() ? nullptr : LeftMonitorItemVtr[0].get();
            if (tile == nullptr || tile->SettleStep < 6) {
                return false;
            }
            const common::TRect r = tile->ThumbRect;
            const QPoint origin = station.mapToGlobal(QPoint(r.Left, r.Top));
            const int inset = 20;
            return MostlyOfColour(x11::CaptureScreenArea(x11::Rect{origin.x() + inset, origin.y() + inset,
                                                                   origin.x() + r.Width() - inset,
                                                                   origin.y() + r.Height() - inset}),
                                  options.colour);
        }, 10000));
        LeftMonitorItemVtr.clear();
        RightMonitorItemVtr.clear();
    }
    common::SysConfig.reset();
}

TEST(StationSessionTest, ATapOnATileClicksTheWindowAtTheMappedPointAndPutsThePointerBack) {
    QTemporaryDir pictures;
    test::PrepareKelvaneGlobals(pictures);
    ASSERT_GE(common::ExtDisplays.size(), 2u);

    x11::test_support::TestWindowOptions options;
    options.title = "tapped test window";
    options.width = 800;
    options.height = 600;
    // Above the station form, over the right screen: the click reaches the window whichever of the two the
    // window manager raises first.
    options.states = {"_NET_WM_STATE_ABOVE"};
    x11::test_support::TestWindow window(options);
    ASSERT_TRUE(window.Show());
    x11::Placement placement;
    placement.frame = x11::Rect{2300, 300, 3100, 900};
    ASSERT_TRUE(x11::PlaceWindow(window.id(), placement));
    const std::optional<x11::WindowInfo> info = x11::Describe(window.id());
    ASSERT_TRUE(info.has_value());
    const common::TRect frame{info->frame.left, info->frame.top, info->frame.right, info->frame.bottom};

    {
        platform::x11::QtWindowClassAdapter window_class;
        TStationForm station;
        StationForm = &station;
        station.show();
        ASSERT_TRUE(LeftContainer != nullptr);
        TVisibleWin record(window.id(), frame, QString::fromStdString(options.title), "SuiteTestWindow", 0,
                           0);
        LeftContainer->AddWin(&record);
        ASSERT_TRUE(suite_test::PumpUntil(
            [&] { return !LeftMonitorItemVtr.empty() && LeftMonitorItemVtr[0]->SettleStep >= 6; }, 10000));
        const common::TRect thumb = LeftMonitorItemVtr[0]->ThumbRect;
        const QPoint tap(thumb.Left + thumb.Width() / 4, thumb.Top + thumb.Height() / 3);
        const x11::Point mapped{(tap.x() - thumb.Left) * frame.Width() / thumb.Width() + frame.Left,
                                (tap.y() - thumb.Top) * frame.Height() / thumb.Height() + frame.Top};
        const std::optional<x11::Point> pointer = x11::PointerPosition();
        ASSERT_TRUE(pointer.has_value());

        // The window manager is held still through the tap and a while after: the click must wait until it
        // has raised the window over the station form.
        suite_test::HeldWindowManager held;
        ASSERT_TRUE(held.held());
        std::thread release([&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            held.Release();
        });
        // The press and release of a tap on the left half, as the layout receives them.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(tap), QPointF(station.mapToGlobal(tap)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(station.LeftLayout, &event);
        }
        const x11::Point expected{mapped.x - info->geometry.left, mapped.y - info->geometry.top};
        const x11::test_support::ReceivedEvents events =
            window.Collect(1000);  // what arrives within a second
        release.join();
        EXPECT_EQ(events.pressed_at, std::vector<x11::Point>{expected});
        EXPECT_EQ(x11::PointerPosition(), pointer);
        LeftMonitorItemVtr.clear();
        RightMonitorItemVtr.clear();
    }
    common::SysConfig.reset();
}

}  // namespace
}  // namespace kv
