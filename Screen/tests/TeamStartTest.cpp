// The start thread: the listener goes on once Skylo's main window exists, and the watchdog returns compare
// mode and the broadcast of a group screen to each screen alone when the player window is not shown.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FakeSkylo.h"
#include "LoopbackPorts.h"
#include "Screen/Team.pb.h"
#include "TeamScreenClient.h"
#include "TeamServerTestSupport.h"
#include "platform/log/Log.h"

namespace screen::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTick = std::chrono::milliseconds(10);

class TeamStartTest : public TeamServerTest {
  protected:
    // Ticks ten times faster; the first 500 of them pass without a test of the player window.
    void Accelerate() {
        options_.timing.sleep = ticks_.SleepFunction();
        options_.timing.watch_tick = kTick;
    }

    AcceleratedTicks ticks_{kTick};
};

TEST_F(TeamStartTest, SkyloAlreadyRunningSwitchesTheListenerOnAtOnce) {
    FakeSkylo skylo;
    const auto started = Clock::now();
    StartServer(false);
    ASSERT_TRUE(PumpUntil([&] { return dm_->Active(); }, 3000));
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(500)) << "no pause before the first look";
    TeamScreenClient screen(dm_->BoundPort());
    EXPECT_TRUE(screen.Login(1));
}

TEST_F(TeamStartTest, ListeningStartsWithinASecondOfSkyloAppearing) {
    StartServer(false);
    PumpFor(1500);
    EXPECT_FALSE(dm_->Active()) << "no listening while Skylo is not running";
    FakeSkylo skylo;
    const auto appeared = Clock::now();
    ASSERT_TRUE(PumpUntil([&] { return dm_->Active(); }, 3000));
    EXPECT_LE(Clock::now() - appeared, std::chrono::milliseconds(1000));
}

TEST_F(TeamStartTest, SkyloClosingLaterLeavesTheListenerOn) {
    std::optional<FakeSkylo> skylo(std::in_place);
    StartServer(false);
    ASSERT_TRUE(PumpUntil([&] { return dm_->Active(); }));
    skylo.reset();
    PumpFor(300);
    EXPECT_TRUE(dm_->Active());
}

TEST_F(TeamStartTest, APortInUseEndsTheStartThreadAndTheLogSaysWhy) {
    const suite_test::BusyLoopbackPort taken;
    ASSERT_NE(taken.port(), 0);
    options_.port = static_cast<std::uint16_t>(taken.port());
    Accelerate();

    FakeSkylo skylo;
    testing::internal::CaptureStderr();
    StartServer(false);
    state_.SetScreenMode(ModeOf(kScreenModeCompare, 0, {1}));
    PumpFor(500);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(dm_->Active());
    EXPECT_NE(log.find("cannot listen on port " + std::to_string(options_.port)), std::string::npos) << log;
    EXPECT_EQ(ticks_.ticks, 0) << "no watchdog runs";
    EXPECT_EQ(state_.ScreenMode().ScreenMode, kScreenModeCompare);
}

TEST_F(TeamStartTest, CompareModeFallsBackAfter501TicksWithoutAShownPlayer) {
    Accelerate();
    player_->NoteFirstLookTick(ticks_.ticks);
    state_.SetScreenMode(ModeOf(kScreenModeCompare, 0, {2, 5}));
    FakeSkylo skylo;
    StartServer(false);
    ASSERT_TRUE(PumpUntil([&] { return dm_->Active(); }));
    TeamScreenClient screen(dm_->BoundPort());
    ASSERT_TRUE(screen.Login(2));

    // The login's list and its follow-up's status (mode 4) come first.
    const std::optional<PushFrame> push = screen.NextPushWhere([](const PushFrame& frame) {
        return frame.header.cmd == qor3::PUSH_TEAM_SCREEN_STATUS && StatusOf(frame).mode() == 1;
    });
    ASSERT_TRUE(push);
    const qor3::TeamScreenStatusPb status = StatusOf(*push);
    EXPECT_EQ(status.mode(), 1);
    EXPECT_EQ(status.ids_size(), 0);
    EXPECT_EQ(status.teams_size(), 0);
    EXPECT_EQ(player_->first_look_tick, 501);
    EXPECT_EQ(state_.ScreenMode(), ScreenModeState{});

    const int looks = player_->looks;
    const std::int64_t tick = ticks_.ticks;
    ASSERT_TRUE(PumpUntil([&] { return ticks_.ticks > tick + 100; }));
    EXPECT_EQ(player_->looks, looks) << "mode 1 tests nothing more";
    EXPECT_TRUE(screen.NoPushWithin(100));
}

TEST_F(TeamStartTest, WatchdogTestsOnlyTheModesThatShowThePlayer) {
    struct Case {
        ScreenModeState mode;
        bool player_shown;
        bool looked_at;
    };
    const Case cases[] = {
        {ModeOf(kScreenModeCompare, 0, {1}), true, true}, {ModeOf(kScreenModeBroadcast, 2), true, true},
        {ModeOf(kScreenModeBroadcast, 0), false, false},  {ModeOf(kScreenModeEachAlone, 0), false, false},
        {ModeOf(kScreenModeMainOnly, 0), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.ScreenMode);
        TeamServerState case_state;
        auto player = std::make_shared<FakePlayerWindow>();
        player->shown = c.player_shown;
        AcceleratedTicks ticks(kTick);
        options_ = {};
        SetUp();
        options_.state = &case_state;
        options_.player_window = player;
        options_.timing.sleep = ticks.SleepFunction();
        case_state.SetScreenMode(c.mode);
        FakeSkylo skylo;
        StartServer(false);
        ASSERT_TRUE(PumpUntil([&] { return ticks.ticks > 700; }));
        EXPECT_EQ(player->looks > 0, c.looked_at);
        EXPECT_EQ(case_state.ScreenMode(), c.mode) << "the mode stays";
        dm_.reset();
    }
}

TEST_F(TeamStartTest, AnOpenDialogStopsTheTestsAndItsClosingStartsTheCountAgain) {
    Accelerate();
    player_->NoteFirstLookTick(ticks_.ticks);
    int dialog = 0;
    TScreenForm* const token = reinterpret_cast<TScreenForm*>(&dialog);
    ticks_.on_tick = [&](std::int64_t tick) {
        if (tick == 400) {
            state_.SetScreenForm(token);
        } else if (tick == 450) {
            state_.SetScreenForm(nullptr);
        }
    };
    state_.SetScreenMode(ModeOf(kScreenModeBroadcast, 4));
    FakeSkylo skylo;
    StartServer(false);
    ASSERT_TRUE(PumpUntil([&] { return state_.ScreenMode().ScreenMode == kScreenModeEachAlone; }, 10000));
    EXPECT_EQ(player_->first_look_tick, 950) << "501 ticks after the dialog closed";
    EXPECT_EQ(state_.ScreenMode(), ScreenModeState{});
}

}  // namespace
}  // namespace screen::test
