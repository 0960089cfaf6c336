// The covers on a real X server with openbox and no compositor: a click on a cover away from its dials
// reaches the station form below it while a click on a dial stays on the cover, and a broadcast shows the
// window's live picture on the other cover. The session has a console monitor beside the teaching ones, as
// the classroom has.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "Common/DisplayList.h"
#include "Common/SysConfig.h"
#include "Kv/Container.h"
#include "Kv/CoverForm.h"
#include "Kv/ImageControl.h"
#include "Kv/StationForm.h"
#include "Kv/TrayFrame.h"
#include "Kv/VisibleWin.h"
#include "SessionSupport.h"
#include "Waiting.h"
#include "platform/x11/QtWindowClass.h"
#include "platform/x11/tests/TestWindow.h"

namespace kv {
namespace {

namespace x11 = platform::x11;
using test::MostlyOfColour;

// The top-level window of every widget that gets a press.
class PressRecorder final : public QObject {
  public:
    std::vector<QWidget*> windows;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
            windows.push_back(static_cast<QWidget*>(watched)->window());
        }
        return false;
    }
};

class CoverSessionTest : public x11::test_support::HeadlessSessionTest {
  protected:
    void SetUp() override {
        HeadlessSessionTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        test::PrepareKelvaneGlobals(pictures_);
        ASSERT_GE(common::ExtDisplays.size(), 2u);
        ASSERT_TRUE(test::AddConsoleMonitor());
        options_.title = "covered test window";
        options_.width = 800;
        options_.height = 600;
        options_.colour = 0x22AA44;
        window_ = std::make_unique<x11::test_support::TestWindow>(options_);
        ASSERT_TRUE(window_->Show());
        // Below everything: what shows of it on the teaching screens is its thumbnails.
        x11::Placement bottom;
        bottom.stacking = x11::Stacking::Bottom;
        bottom.activate = false;
        x11::PlaceWindow(window_->id(), bottom);

        window_class_ = std::make_unique<x11::QtWindowClassAdapter>();
        station_ = std::make_unique<TStationForm>();
        StationForm = station_.get();
        station_->show();
        ASSERT_TRUE(LeftContainer != nullptr);
        record_ = std::make_unique<TVisibleWin>(window_->id(), common::TRect{0, 0, 800, 600},
                                                QString::fromStdString(options_.title), "SuiteTestWindow", 0, 0);
        VisibleWinVtr.push_back(record_.get());
        LeftContainer->AddWin(record_.get());
        ASSERT_TRUE(suite_test::PumpUntil([] {
            const TMonitorItem* tile = LeftMonitorItemVtr.empty() ? nullptr : LeftMonitorItemVtr[0].get();
            return tile != nullptr && tile->Dial != nullptr && tile->Dial->isVisible();
        }, 10000));
    }
    void TearDown() override {
        BoardcastWin = nullptr;
        LeftMonitorItemVtr.clear();
        RightMonitorItemVtr.clear();
        VisibleWinVtr.clear();
        station_.reset();
        StationForm = nullptr;
        window_class_.reset();
        window_.reset();
        common::SysConfig.reset();
    }

    QTemporaryDir pictures_;
    x11::test_support::TestWindowOptions options_;
    std::unique_ptr<x11::test_support::TestWindow> window_;
    std::unique_ptr<x11::QtWindowClassAdapter> window_class_;
    std::unique_ptr<TStationForm> station_;
    std::unique_ptr<TVisibleWin> record_;
};

TEST_F(CoverSessionTest, AClickBesideTheDialsReachesTheStationFormAndOneOnADialStaysOnTheCover) {
    TCoverForm* cover = LeftContainer->CoverForm.get();
    TTrayFrame* dial = LeftMonitorItemVtr[0]->Dial;
    PressRecorder presses;
    qApp->installEventFilter(&presses);

    const QPoint beside = cover->mapToGlobal(QPoint(400, 300));
    ASSERT_TRUE(x11::ClickAt(x11::Point{beside.x(), beside.y()}));
    EXPECT_TRUE(suite_test::PumpUntil([&] { return !presses.windows.empty(); }, 5000));
    EXPECT_THAT(presses.windows, ::testing::Each(station_.get()));

    // The window manager raised the station form for that press; the covers come back at their next tick.
    suite_test::PumpFor(300);
    presses.windows.clear();
    ASSERT_TRUE(dial->RingOpen());
    const QPoint centre = dial->MonitorImg->mapToGlobal(QPoint(100, 100));
    // From the centre itself: a synthetic click's way back would reach the face as a drag.
    QCursor::setPos(centre);
    suite_test::PumpFor(200);
    ASSERT_TRUE(x11::ClickAt(x11::Point{centre.x(), centre.y()}));
    EXPECT_TRUE(suite_test::PumpUntil([&] { return !dial->RingOpen(); }, 5000));
    ASSERT_FALSE(presses.windows.empty());
    EXPECT_EQ(presses.windows.front(), cover);
    qApp->removeEventFilter(&presses);
}

TEST_F(CoverSessionTest, ABroadcastAfterATapOnTheStationFormShowsTheWindowLiveOnTheOtherCover) {
    const TCoverForm* other = RightContainer->CoverForm.get();
    // The window manager raises the station form over the covers for the tap.
    const QPoint tap = other->mapToGlobal(QPoint(800, 300));
    ASSERT_TRUE(x11::ClickAt(x11::Point{tap.x(), tap.y()}));
    suite_test::PumpFor(300);
    BoardcastWin = record_.get();
    ASSERT_TRUE(suite_test::PumpUntil([&] { return other->MirrorSource == window_->id(); }, 5000));
    const common::TRect& r = other->MirrorRect;
    const QPoint origin = other->mapToGlobal(QPoint(r.Left, r.Top));
    const int inset = 100;
    // Above the navigation bar at the bottom of the screen.
    const x11::Rect area{origin.x() + inset, origin.y() + inset, origin.x() + r.Width() - inset, origin.y() + 700};
    EXPECT_TRUE(suite_test::PumpUntil([&] { return MostlyOfColour(x11::CaptureScreenArea(area), options_.colour); },
                                      10000));
    window_->SetColours(0xCC3311);
    EXPECT_TRUE(suite_test::PumpUntil([&] { return MostlyOfColour(x11::CaptureScreenArea(area), 0xCC3311); },
                                      10000));
}

}  // namespace
}  // namespace kv
