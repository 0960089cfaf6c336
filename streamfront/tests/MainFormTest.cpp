// The main form's own behaviour: its first show, the host watch with fake hosts and a fake QorRoom, the
// corner marks' colour and the missing music file, with fake engines.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <memory>
#include <optional>

#include "EndpointThread.h"
#include "FakeEngines.h"
#include "FakeRoom.h"
#include "ScopedBusDir.h"
#include "Waiting.h"
#include "platform/bus/QtBus.h"
#include "platform/displays/FakeDisplays.h"
#include "streamfront/CornerMarks.h"
#include "streamfront/KeyForm.h"
#include "streamfront/ProjectionCode.h"
#include "streamfront/SkyloForm.h"

namespace streamfront {
namespace {

using suite_test::EndpointThread;
using testing::FakeRoom;
using testing::PusherCall;
using testing::ReceiverStart;

// Counts the closes the host watch asks for instead of ending the test program.
class WatchedForm : public TSkyloForm {
  public:
    using TSkyloForm::TSkyloForm;
    int closes = 0;

  protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        event->ignore();
    }
};

class SkyloMainForm : public ::testing::Test {
  protected:
    void SetUp() override {
        ProjectionCode.clear();
        platform::displays::UseFakePrimaryMonitor(2560, 1440);
        adapter_ = std::make_unique<platform::bus::QtBusAdapter>();
        form_ = std::make_unique<WatchedForm>(fakes_.engines, [](const QString&) {});
        form_->MusicFile = QStringLiteral("/nonexistent/bkg.mp3");
        form_->ShowMusicWarning = [this](const QString& text) { warnings_.push_back(text); };
    }

    void TearDown() override {
        form_.reset();
        adapter_.reset();
        platform::displays::SetBackend(nullptr);
        ProjectionCode.clear();
    }

    suite_test::ScopedBusDir bus_dir_;
    testing::FakeEngines fakes_;
    std::unique_ptr<platform::bus::QtBusAdapter> adapter_;
    std::unique_ptr<WatchedForm> form_;
    std::vector<QString> warnings_;
};

TEST_F(SkyloMainForm, OnlyConstructedItStartsNothing) {
    suite_test::PumpFor(100);
    EXPECT_TRUE(fakes_.pushers->calls.empty());
    EXPECT_TRUE(fakes_.receiver->starts.empty());
    EXPECT_FALSE(form_->Timer1Active());
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(SkyloMainForm, FormShowMakesTheIdlePusherAndStartsTheReceiver) {
    for (const bool pro : {false, true}) {
        fakes_.pushers->calls.clear();
        fakes_.receiver->starts.clear();
        ProjectionCode.clear();
        form_->StartWithPro = pro;
        form_->FormShow();
        ASSERT_EQ(fakes_.pushers->calls.size(), 1u) << pro;
        const PusherCall& push = fakes_.pushers->calls[0];
        EXPECT_EQ(push.kind, "dxgi-set");
        EXPECT_EQ(push.device, "");
        EXPECT_TRUE(push.urls.empty());
        EXPECT_EQ(push.width, 1920);  // 2560 x 1440 capped
        EXPECT_EQ(push.height, 1080);
        ASSERT_EQ(fakes_.receiver->starts.size(), 1u);
        const ReceiverStart& start = fakes_.receiver->starts[0];
        EXPECT_EQ(start.name, "Orvel");
        EXPECT_EQ(start.width, 1920);
        EXPECT_EQ(start.height, 1080);
        EXPECT_EQ(start.code, pro ? fakes_.receiver->next_code : QString()) << pro;
        EXPECT_EQ(ProjectionCode, start.code);
    }
}

TEST_F(SkyloMainForm, FirstShowRunsFormShowOnceAndStartsTheTimers) {
    form_->show();
    form_->hide();
    form_->show();
    EXPECT_EQ(fakes_.receiver->starts.size(), 1u);
    EXPECT_EQ(fakes_.pushers->calls.size(), 1u);
    // No host at all: the slow timer's first tick closes the form.
    EXPECT_TRUE(suite_test::PumpUntil([&] { return form_->closes > 0; }, 3000));
}

TEST_F(SkyloMainForm, HostWatchClosesWithoutHostAndStopsLiveWhenTheLessonEnded) {
    enum Room { kNoRoom, kAnswers0, kAnswers1, kAnswers2, kSilent, kLate };
    struct Case {
        const char* name;
        bool orvel, team, kelvane;
        Room room;
        int closes, stops;
    };
    const Case cases[] = {
        {"no host", false, false, false, kNoRoom, 1, 0},
        {"room only", false, false, false, kAnswers0, 1, 0},
        {"orvel", true, false, false, kNoRoom, 0, 0},
        {"team", false, true, false, kNoRoom, 0, 0},
        {"kelvane", false, false, true, kNoRoom, 0, 0},
        {"orvel, lesson over", true, false, false, kAnswers0, 0, 1},
        {"team, lesson over", false, true, false, kAnswers0, 0, 1},
        {"orvel, lesson 1", true, false, false, kAnswers1, 0, 0},
        {"orvel, lesson 2", true, false, false, kAnswers2, 0, 0},
        {"orvel, room silent", true, false, false, kSilent, 0, 1},
        {"orvel, room late", true, false, false, kLate, 0, 1},
        {"kelvane, lesson over", false, false, true, kAnswers0, 0, 0},
        {"orvel and kelvane, room silent", true, false, true, kSilent, 0, 0},
    };
    for (const Case& c : cases) {
        std::optional<EndpointThread> orvel, team, kelvane;
        if (c.orvel)
            orvel.emplace("FMTNavMainForm", "NavMainForm");
        if (c.team)
            team.emplace("FMTTeamMainForm", "TeamMainForm");
        if (c.kelvane)
            kelvane.emplace("FMTKvMainForm", "KvMainForm");
        std::optional<FakeRoom> room;
        if (c.room != kNoRoom) {
            room.emplace(c.room == kAnswers1 ? 1 : c.room == kAnswers2 ? 2 : 0);
            room->serving = c.room != kSilent;
            room->delay_ms = c.room == kLate ? 400 : 0;
        }
        form_->closes = 0;
        fakes_.live->stops = 0;
        form_->Timer2Timer();
        EXPECT_EQ(form_->closes, c.closes) << c.name;
        EXPECT_EQ(fakes_.live->stops, c.stops) << c.name;
        const bool polled = c.room != kNoRoom && !c.kelvane && c.closes == 0;
        if (room && c.room != kSilent) {
            EXPECT_EQ(room->polls.load(), polled ? 1 : 0) << c.name;
        }
    }
}

TEST_F(SkyloMainForm, MarksAreRedOnAlternatePaintsOnlyWhileLive) {
    const QColor red = QColor::fromRgba(0xFFFF0000);
    const QColor none = QColor::fromRgba(0x00FFFFFF);
    for (const bool live : {false, true}) {
        fakes_.live->is_live = live;
        int reds = 0;
        for (int paint = 0; paint < 6; ++paint) {
            const bool even = PaintCount % 2 == 0;
            const std::uint64_t before = PaintCount;
            form_->FormPaint();
            EXPECT_EQ(PaintCount, before + 1);
            EXPECT_EQ(form_->StrokeColor(), live && even ? red : none) << live << paint;
            reds += form_->StrokeColor() == red ? 1 : 0;
        }
        EXPECT_EQ(reds, live ? 3 : 0);
    }
}

TEST(CornerMarks, EightStrokesAtTheCornersInsideTheForm) {
    const QSize size(400, 300);
    const std::array<QLine, 8> lines = CornerMarkLines(size);
    EXPECT_EQ(lines[0], QLine(0, 0, 50, 0));
    EXPECT_EQ(lines[3], QLine(400, 0, 400, 50));
    EXPECT_EQ(lines[7], QLine(350, 300, 400, 300));
    const QRegion region = CornerMarkRegion(size);
    for (const QPoint inside : {QPoint(0, 0), QPoint(49, 0), QPoint(0, 49), QPoint(399, 0), QPoint(350, 299),
                                QPoint(399, 299), QPoint(0, 299)})
        EXPECT_TRUE(region.contains(inside)) << inside.x() << "," << inside.y();
    for (const QPoint outside : {QPoint(52, 0), QPoint(200, 0), QPoint(200, 150), QPoint(0, 52),
                                 QPoint(5, 5), QPoint(347, 299)})
        EXPECT_FALSE(region.contains(outside)) << outside.x() << "," << outside.y();
    EXPECT_TRUE(region.boundingRect().intersected(QRect(QPoint(0, 0), size)) == region.boundingRect());
}

TEST_F(SkyloMainForm, MissingMusicWarnsOnceAndTheKeyWindowKeepsItsVisibility) {
    TKeyForm key_form;
    KeyForm = &key_form;
    form_->show();
    ProjectionCode = QStringLiteral("C0A80105F");  // the rule would now show the key window
    suite_test::PumpFor(300);
    KeyForm = nullptr;
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warnings_[0], QStringLiteral("背景音乐文件 bkg.mp3 丢失，注意不能进行直播！"));
    EXPECT_FALSE(form_->Timer1Active());
    EXPECT_FALSE(key_form.isVisible());
}

}  // namespace
}  // namespace streamfront
