// The station form on a real X server with openbox: a window tiled on the left screen shows as a live
// thumbnail in the left half.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "Common/DisplayList.h"
#include "Common/Global.h"
#include "Common/SysConfig.h"
#include "Kv/Container.h"
#include "Kv/StationForm.h"
#include "Kv/VisibleWin.h"
#include "platform/process/Process.h"
#include "platform/x11/QtWindowClass.h"
#include "platform/x11/tests/TestWindow.h"

namespace kv {
namespace {

namespace x11 = platform::x11;

bool MostlyOfColour(const x11::Image& image, std::uint32_t rgb) {
    if (image.empty()) {
        return false;
    }
    std::size_t matching = 0;
    for (std::uint32_t pixel : image.pixels) {
        matching += (pixel & 0xFFFFFFu) == rgb ? 1 : 0;
    }
    return matching * 2 > image.pixels.size();
}

TEST(StationSessionTest, ATiledWindowShowsAsALiveThumbnailInTheLeftHalf) {
    QTemporaryDir pictures;
    common::LoadSharedBitmaps(pictures.path() + "/");
    common::SysConfig = std::make_unique<common::TSysConfig>();
    common::AppRunning = true;
    common::MyProcessID = platform::process::CurrentProcessId();
    common::RefreshDisplays(nullptr);  // TEACH1 and TEACH2 of the session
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
        QElapsedTimer timer;
        timer.start();
        bool shown = false;
        while (!shown && timer.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            const TMonitorItem* tile = LeftMonitorItemVtr.empty() ? nullptr : LeftMonitorItemVtr[0].get();
            if (tile != nullptr && tile->SettleStep >= 6) {
                const common::TRect r = tile->ThumbRect;
                const QPoint origin = station.mapToGlobal(QPoint(r.Left, r.Top));
                const int inset = 20;
                shown = MostlyOfColour(x11::CaptureScreenArea(x11::Rect{
                                           origin.x() + inset, origin.y() + inset,
                                           origin.x() + r.Width() - inset, origin.y() + r.Height() - inset}),
                                       options.colour);
            }
        }
        EXPECT_TRUE(shown);
        LeftMonitorItemVtr.clear();
        RightMonitorItemVtr.clear();
    }
    common::SysConfig.reset();
}

}  // namespace
}  // namespace kv
