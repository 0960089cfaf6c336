// The main form on a real X session: found by its class and title, shaped to its corner marks, which blink
// red while live and follow the form to another monitor.
#include <gtest/gtest.h>

#include <memory>

#include "EndpointThread.h"
#include "FakeEngines.h"
#include "ScopedBusDir.h"
#include "Waiting.h"
#include "platform/bus/QtBus.h"
#include "platform/displays/Displays.h"
#include "platform/x11/QtWindowClass.h"
#include "platform/x11/Windows.h"
#include "streamfront/SkyloForm.h"

namespace streamfront {
namespace {

using platform::x11::Image;

bool IsRed(const Image& image, int x, int y) {
    return (image.pixels[static_cast<std::size_t>(y) * image.width + x] & 0xFFFFFFu) == 0xFF0000u;
}

class SkyloMarks : public ::testing::Test {
  protected:
    void SetUp() override {
        form_ = std::make_unique<TSkyloForm>(fakes_.engines, [](const QString&) {});
        form_->MusicFile = QStringLiteral("/nonexistent/bkg.mp3");
        form_->ShowMusicWarning = [](const QString&) {};
        form_->show();
        ASSERT_TRUE(suite_test::PumpUntil([] {
            return platform::x11::FindWindow("FMTSkyloForm", "SkyloForm") != 0;
        }));
    }

    Image Screen() const {
        const QRect g = form_->geometry();
        return platform::x11::CaptureScreenArea(
            platform::x11::Rect{0, 0, g.right() + 1, g.bottom() + 1});
    }

    // Each stroke's pixels red and a point between them not, at the form's corners.
    void ExpectMarks(const Image& screen) const {
        const QRect g = form_->geometry();
        const int l = g.left(), t = g.top(), r = g.right(), b = g.bottom();
        for (const auto& [x, y] : {std::pair{l, t}, {l + 49, t}, {l, t + 49}, {r - 49, t}, {r, t + 49},
                                   {l, b - 49}, {l + 49, b}, {r, b - 49}, {r - 49, b}, {r, b}})
            EXPECT_TRUE(IsRed(screen, x, y)) << x << "," << y;
        for (const auto& [x, y] : {std::pair{l + 60, t}, {l, t + 60}, {l + 5, t + 5}, {l + g.width() / 2, t + 1},
                                   {l + g.width() / 2, t + g.height() / 2}, {r - 5, b - 5}})
            EXPECT_FALSE(IsRed(screen, x, y)) << x << "," << y;
    }

    suite_test::ScopedBusDir bus_dir_;
    suite_test::EndpointThread team_{"FMTTeamMainForm", "TeamMainForm"};
    platform::bus::QtBusAdapter adapter_;
    platform::x11::QtWindowClassAdapter window_class_;
    testing::FakeEngines fakes_;
    std::unique_ptr<TSkyloForm> form_;
};

TEST_F(SkyloMarks, RedOnAlternateSlowTicksWhileLiveAtTheFormsCorners) {
    fakes_.live->is_live = true;
    Image screen;
    ASSERT_TRUE(suite_test::PumpUntil([&] { return IsRed(screen = Screen(), 0, 0); }, 5000));
    ExpectMarks(screen);
    ASSERT_TRUE(suite_test::PumpUntil([&] { return !IsRed(screen = Screen(), 0, 0); }, 3000));
    EXPECT_FALSE(IsRed(screen, 49, 0));

    // Moved to the second teaching monitor, the marks go with it.
    const std::vector<platform::displays::Monitor> monitors = platform::displays::EnumerateMonitors();
    ASSERT_GE(monitors.size(), 2u);
    const platform::displays::Rect teach2 = monitors[1].bounds;
    form_->setGeometry(teach2.left, teach2.top, teach2.right - teach2.left, teach2.bottom - teach2.top);
    ASSERT_TRUE(suite_test::PumpUntil([&] { return IsRed(screen = Screen(), teach2.left, teach2.top); }, 5000));
    ExpectMarks(screen);
    EXPECT_FALSE(IsRed(screen, 0, 0));
}

TEST_F(SkyloMarks, NothingShowsWhileNotLive) {
    Image screen;
    EXPECT_FALSE(suite_test::PumpUntil([&] { return IsRed(screen = Screen(), 0, 0); }, 2500));
    EXPECT_FALSE(IsRed(screen, form_->width() - 1, form_->height() - 1));
}

}  // namespace
}  // namespace streamfront
