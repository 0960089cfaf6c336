// The station form on a real X server with openbox: a window tiled on the left screen shows as a live
// thumbnail in the left half.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Common/DisplayList.h"
#include "Common/SysConfig.h"
#include "Kv/Container.h"
#include "Kv/StationForm.h"
#include "Kv/VisibleWin.h"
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

}  // namespace
}  // namespace kv
