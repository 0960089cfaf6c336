// The room form as a real overlay on the headless session (Xvfb and openbox, no compositing manager): clicks
// beside the floating bar reach the window below, only the bar and the barrage texts are drawn, and the
// slide-show watch sees a real "PowerPoint x" window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <fstream>

#include "RecordingEndpoint.h"
#include "RecordingPage.h"
#include "ScopedBusDir.h"
#include "ScratchFolder.h"
#include "Waiting.h"
#include "platform/bus/QtBus.h"
#include "platform/x11/Compositor.h"
#include "platform/x11/Windows.h"
#include "platform/x11/tests/TestWindow.h"
#include "room/BarItem.h"
#include "room/DisplayList.h"
#include "room/LessonState.h"
#include "room/PageWindow.h"
#include "room/RoomMainForm.h"
#include "room/SysConfig.h"
#include "room/Utils.h"

namespace room {
namespace {

namespace x11 = platform::x11;
using x11::test_support::TestWindow;
using x11::test_support::TestWindowOptions;

constexpr std::uint32_t kBlue = 0x0000FF;

std::uint32_t ScreenPixel(QPoint at) {
    const x11::Image image = x11::CaptureScreenArea(x11::Rect{at.x(), at.y(), at.x() + 1, at.y() + 1});
    return image.empty() ? 0xFFFFFFFFu : image.pixels[0] & 0xFFFFFFu;
}

struct Colours {
    int red = 0;
    int blue = 0;
    int black = 0;
};

Colours Count(const QRect& area) {
    Colours counted;
    const x11::Image image =
        x11::CaptureScreenArea(x11::Rect{area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    for (const std::uint32_t pixel : image.pixels) {
        const int r = (pixel >> 16) & 0xFF;
        const int g = (pixel >> 8) & 0xFF;
        const int b = pixel & 0xFF;
        counted.red += r > 100 && g < 60 && b < 60;
        counted.blue += (pixel & 0xFFFFFF) == kBlue;
        counted.black += r < 40 && g < 40 && b < 40;
    }
    return counted;
}

// Counts the presses that reach a widget.
class PressCounter : public QObject {
  public:
    int presses = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        presses += event->type() == QEvent::MouseButtonPress;
        return false;
    }
};

class RoomOverlaySession : public x11::test_support::HeadlessSessionTest {
  protected:
    void SetUp() override {
        HeadlessSessionTest::SetUp();
        if (IsSkipped())
            return;
        EnumDisplays();
        common::SetAppPathOverride(QString::fromStdString(folder_.path().string()));
        std::ofstream(folder_ / "Sys.bin") << R"(<?xml version="1.0"?><qor3 title="" host="http://srv/" )"
                                           << R"(school="0" roomId="1" marginRight="0" marginBottom="0"/>)";
        adapter_ = std::make_unique<platform::bus::QtBusAdapter>();
        ClassroomPage = &page_;
        form_ = std::make_unique<TRoomMainForm>();
        form_->Timer1.DriveByHand();
        form_->BarrageTimer.DriveByHand();
        form_->FirstTick = false;
        form_->show();
        ASSERT_TRUE(suite_test::PumpUntil([&] { return x11::IsWindowVisible(FormWindow()); }));
    }
    void TearDown() override {
        form_.reset();
        ClassroomPage = nullptr;
        adapter_.reset();
        common::SetAppPathOverride(QString());
        SysConfig.reset();
        AppStatus = 0;
        InClass = false;
        SlideShowFound = false;
    }
    x11::WindowId FormWindow() const { return x11::TopLevelOf(static_cast<x11::WindowId>(form_->winId())); }
    void StartLesson() {
        AppStatus = 2;
        InClass = true;
    }
    // A plain window of our colour over the given screen area, below the overlay.
    std::unique_ptr<TestWindow> Below(const QRect& area) {
        TestWindowOptions options;
        options.colour = kBlue;
        auto window = std::make_unique<TestWindow>(options);
        EXPECT_TRUE(window->Show());
        EXPECT_TRUE(x11::PlaceWindow(window->id(), x11::Placement{x11::Rect{area.left(), area.top(), area.right() + 1,
                                                                            area.bottom() + 1},
                                                                x11::Stacking::Top, false, true}));
        return window;
    }
    QRect OnScreen(const QRect& rect) const { return rect.translated(form_->mapToGlobal(QPoint(0, 0))); }

    suite_test::ScopedBusDir bus_dir_;
    suite_test::RecordingEndpoint skylo_{"FMTSkyloForm", "SkyloForm"};
    ScratchFolder folder_{"room-overlay-session"};
    std::unique_ptr<platform::bus::QtBusAdapter> adapter_;
    RecordingPage page_;
    std::unique_ptr<TRoomMainForm> form_;
};

TEST_F(RoomOverlaySession, AClickBesideTheFloatingBarReachesTheWindowBelowAndOnlyTheBarIsDrawn) {
    StartLesson();
    form_->SetDockMode(1);
    const QRect bar = OnScreen(form_->BkgRect->geometry());
    const std::unique_ptr<TestWindow> below = Below(bar.adjusted(-400, -100, 0, 100));
    const QPoint beside(bar.left() - 40, bar.center().y());
    const QPoint on_bar = OnScreen(form_->BarItems[1]->geometry().translated(form_->BkgRect->pos())).center();
    PressCounter counter;
    form_->BarItems[1]->installEventFilter(&counter);
    std::size_t reached = 0;
    // As the session is, and as if a compositing manager drew the overlay: then only the input shape is cut.
    for (const bool compositing : {false, true}) {
        SCOPED_TRACE(compositing ? "compositing" : "no compositing");
        if (!compositing && x11::CompositingManagerRuns())
            continue;
        form_->ShapeCalls.compositing = [compositing] { return compositing; };
        form_->Timer1.Elapse();
        form_->SetDockMode(1);
        if (!compositing) {
            // Beside the bar, its glow too, the window below shows; the bar itself is drawn.
            EXPECT_TRUE(suite_test::PumpUntil(
                [&] { return ScreenPixel(beside) == kBlue && ScreenPixel(on_bar) != kBlue; }));
            EXPECT_EQ(ScreenPixel(QPoint(bar.left() - 2, bar.center().y())), kBlue);
        } else {
            suite_test::PumpFor(300);
        }
        ASSERT_TRUE(x11::ClickAt({beside.x(), beside.y()}));
        EXPECT_EQ(below->Collect(2000).pressed_buttons.size(), ++reached);

        const int presses = counter.presses;
        ASSERT_TRUE(x11::ClickAt({on_bar.x(), on_bar.y()}));
        EXPECT_TRUE(suite_test::PumpUntil([&] { return counter.presses == presses + 1; }));
        EXPECT_EQ(below->Collect(500).pressed_buttons.size(), reached);
    }
}

TEST_F(RoomOverlaySession, WithoutACompositorTheBarrageTextIsDrawnAndFollowedAsItMoves) {
    if (x11::CompositingManagerRuns())
        GTEST_SKIP() << "a compositing manager draws the overlay's translucency itself";
    form_->RandomRange = [](int from, int) { return from == 10 ? 20 : 4; };
    const std::unique_ptr<TestWindow> below = Below(OnScreen(QRect(100, 100, 1400, 400)));
    form_->AddBarrage(QStringLiteral("WWWW"));
    QLabel* label = form_->Barrages.begin()->first;
    const auto tick = [&](int ticks) {
        for (int i = 0; i < ticks; ++i)
            form_->BarrageTimer.Elapse();
    };
    tick((label->width() + 200) / 4);
    const QRect first = OnScreen(label->geometry());
    ASSERT_TRUE(first.top() > 100 && first.bottom() < 500);
    EXPECT_TRUE(suite_test::PumpUntil([&] {
        const Colours seen = Count(first);
        return seen.red > 100 && seen.blue > 100 && seen.black == 0;
    }));
    tick((label->width() + 50) / 4);
    const QRect second = OnScreen(label->geometry());
    EXPECT_TRUE(suite_test::PumpUntil([&] {
        const Colours old_place = Count(first);
        const Colours seen = Count(second);
        return old_place.red == 0 && old_place.black == 0 && seen.red > 100 && seen.black == 0;
    }));
    form_->ClearBarrage();
    tick(1);
    EXPECT_TRUE(suite_test::PumpUntil([&] { return Count(second).red == 0 && Count(second).black == 0; }));
}

TEST_F(RoomOverlaySession, ARealSlideShowWindowIsReportedOnceOpenedAndOnceClosedDuringALessonOnly) {
    const auto opened = [] {
        TestWindowOptions options;
        options.title = "PowerPoint x";
        auto window = std::make_unique<TestWindow>(options);
        EXPECT_TRUE(window->Show());
        return window;
    };
    // Outside a lesson nothing is reported.
    std::unique_ptr<TestWindow> show = opened();
    form_->Timer1.Elapse();
    EXPECT_TRUE(page_.scripts.empty());
    show.reset();

    StartLesson();
    form_->Timer1.Elapse();
    EXPECT_TRUE(page_.scripts.empty());
    show = opened();
    form_->Timer1.Elapse();
    form_->Timer1.Elapse();
    EXPECT_EQ(page_.scripts, std::vector<QString>{QStringLiteral("onPPTStatusChange(1)")});
    ASSERT_TRUE(show->Iconify());
    form_->Timer1.Elapse();
    EXPECT_EQ(page_.scripts.size(), 1u);
    const x11::WindowId closed = show->id();
    show.reset();
    ASSERT_TRUE(x11::test_support::Eventually([&] { return !x11::IsWindow(closed); }));
    form_->Timer1.Elapse();
    form_->Timer1.Elapse();
    EXPECT_EQ(page_.scripts,
              (std::vector<QString>{QStringLiteral("onPPTStatusChange(1)"), QStringLiteral("onPPTStatusChange(0)")}));

    // A slide show transient for another window is passed over.
    TestWindow owner;
    ASSERT_TRUE(owner.Show());
    TestWindowOptions options;
    options.title = "PowerPoint y";
    options.transient_for = owner.id();
    TestWindow transient(options);
    ASSERT_TRUE(transient.Show());
    form_->Timer1.Elapse();
    EXPECT_EQ(page_.scripts.size(), 2u);
}

}  // namespace
}  // namespace room
