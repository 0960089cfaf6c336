#pragma once
// A group-screen server on loopback with the command handlers, a private message bus for the fake Skylo, and
// a main thread the tests keep spinning where the server hands work to it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Common/HostBuild.h"
#include "Common/SysConfig.h"
#include "Screen/Team.pb.h"
#include "Screen/TeamDm.h"
#include "Waiting.h"

namespace screen::test {

using suite_test::PumpFor;
using suite_test::PumpUntil;

// A mode with its parameters; a function rather than braces, which GCC's -O2 warnings misread in tables.
inline ScreenModeState ModeOf(std::int32_t mode, std::int32_t sync_screen = 0,
                              std::set<std::int32_t> compare_set = {}) {
    return ScreenModeState{mode, sync_screen, std::move(compare_set)};
}

// What a status answer or push should carry.
struct ExpectedStatus {
    ScreenModeState mode;
    std::vector<std::int32_t> ids;
    std::vector<std::int32_t> teams;  // group numbers, each at 127.0.0.1
};
void ExpectStatus(const qor3::TeamScreenStatusPb& status, const ExpectedStatus& expected);

// A player window that is shown or not as the test says, and counts how often it is looked at.
class FakePlayerWindow : public PlayerWindowProbe {
  public:
    bool IsPlayerShown() override;
    std::atomic<bool> shown = false;
    std::atomic<int> looks = 0;
    // Called at each look (the watchdog's thread), e.g. to note the tick it came at.
    std::function<void()> on_look;
    // From now on, notes the tick count of `ticks` at the first look in first_look_tick.
    void NoteFirstLookTick(const std::atomic<std::int64_t>& ticks);
    std::atomic<std::int64_t> first_look_tick = 0;
};

// Sleeps of the start thread, ten times faster than asked; every pause of the watchdog's tick length counts
// as a tick and may run the test's per-tick step first.
class AcceleratedTicks {
  public:
    explicit AcceleratedTicks(std::chrono::milliseconds tick) : tick_(tick) {}
    std::function<bool(std::chrono::milliseconds, std::stop_token)> SleepFunction();
    std::atomic<std::int64_t> ticks = 0;
    // Runs on the start thread with the number of the tick that just passed.
    std::function<void(std::int64_t)> on_tick;

  private:
    std::chrono::milliseconds tick_;
};

class TeamServerTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A server on an ephemeral loopback port, switched on by the test itself unless told otherwise.
    void StartServer(bool activate = true);
    void UseBuild(common::HostBuild build, bool has_team = true);

    TeamServerState state_;
    TeamDmOptions options_;
    std::shared_ptr<FakePlayerWindow> player_ = std::make_shared<FakePlayerWindow>();
    std::unique_ptr<TTeamDm> dm_;
};

}  // namespace screen::test
