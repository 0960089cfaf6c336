#include "TeamServerTestSupport.h"

#include <thread>

#include "ScopedBusDir.h"

namespace screen::test {
namespace {

[[maybe_unused]] testing::Environment* const private_bus =
    testing::AddGlobalTestEnvironment(new suite_test::PrivateBusEnvironment);

}  // namespace

void ExpectStatus(const qor3::TeamScreenStatusPb& status, const ExpectedStatus& expected) {
    EXPECT_EQ(status.mode(), expected.mode.ScreenMode);
    EXPECT_EQ(std::vector<std::int32_t>(status.ids().begin(), status.ids().end()), expected.ids);
    std::vector<std::int32_t> teams;
    for (const qor3::TeamPb& team : status.teams()) {
        teams.push_back(team.num());
        EXPECT_EQ(team.ip(), "127.0.0.1");
    }
    EXPECT_EQ(teams, expected.teams) << "mode " << expected.mode.ScreenMode;
}

void FakePlayerWindow::NoteFirstLookTick(const std::atomic<std::int64_t>& ticks) {
    on_look = [this, &ticks] {
        std::int64_t none = 0;
        first_look_tick.compare_exchange_strong(none, ticks.load());
    };
}

bool FakePlayerWindow::IsPlayerShown() {
    ++looks;
    if (on_look) {
        on_look();
    }
    return shown;
}

std::function<bool(std::chrono::milliseconds, std::stop_token)> AcceleratedTicks::SleepFunction() {
    return [this](std::chrono::milliseconds duration, std::stop_token stop) {
        if (stop.stop_requested()) {
            return false;
        }
        std::this_thread::sleep_for(std::max(std::chrono::milliseconds(1), duration / 10));
        if (duration == tick_) {
            const std::int64_t tick = ++ticks;
            if (on_tick) {
                on_tick(tick);
            }
        }
        return !stop.stop_requested();
    };
}

void TeamServerTest::SetUp() {
    options_.port = 0;
    options_.bind_address = "127.0.0.1";
    options_.state = &state_;
    options_.player_window = player_;
    options_.timing.login_follow_up_delay = std::chrono::milliseconds(100);
    UseBuild(common::HostBuild::Kelvane);
}

void TeamServerTest::TearDown() {
    dm_.reset();
    common::SysConfig.reset();
    common::SetHostBuild(common::HostBuild::Kelvane);
}

void TeamServerTest::StartServer(bool activate) {
    dm_ = std::make_unique<TTeamDm>(std::move(options_));
    if (activate) {
        dm_->Activate();
    }
}

void TeamServerTest::UseBuild(common::HostBuild build, bool has_team) {
    common::SetHostBuild(build);
    common::SysConfig = std::make_unique<common::TSysConfig>();
    common::SysConfig->HasTeam = has_team;
}

}  // namespace screen::test
