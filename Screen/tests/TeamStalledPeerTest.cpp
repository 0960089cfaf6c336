// Group screens that stop reading: they hold up neither the other screens nor the caller, they are
// disconnected once their output stalls or outgrows its bound, and stopping the server ends them all.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ScratchFolder.h"
#include "Screen/Team.pb.h"
#include "TeamScreenClient.h"
#include "TeamServerTestSupport.h"

namespace screen::test {
namespace {

using namespace std::chrono_literals;

// Larger than what the kernel's socket buffers take in, so a screen that does not read stalls on it.
constexpr std::size_t kPictureBytes = 8U * 1024U * 1024U;

class TeamStalledPeerTest : public TeamServerTest {
  protected:
    void SetUp() override {
        TeamServerTest::SetUp();
        // No status push of a login's follow-up may land among the ones a test counts.
        options_.timing.login_follow_up_delay = std::chrono::hours(1);
    }
    // Pushes one picture of kPictureBytes to every online screen.
    void PushPicture() {
        const std::filesystem::path picture = scratch_ / "picture";
        if (!std::filesystem::exists(picture)) {
            std::ofstream file(picture, std::ios::binary);
            const std::string block(64 * 1024, 'p');
            for (std::size_t written = 0; written < kPictureBytes; written += block.size()) {
                file << block;
            }
        }
        dm_->EmitToTeamAll(qor3::PUSH_TEAM_SCREEN, nullptr,
                           std::make_unique<std::vector<std::filesystem::path>>(1, picture));
    }

    // Status pushes alternating broadcast and each alone; returns the modes in the order sent.
    std::vector<std::int32_t> PushStatuses(int count) {
        std::vector<std::int32_t> modes;
        for (int i = 0; i < count; ++i) {
            modes.push_back(i % 2 == 0 ? kScreenModeBroadcast : kScreenModeEachAlone);
            state_.SetScreenMode(ModeOf(modes.back()));
            dm_->SendTeamScreenStatus();
        }
        return modes;
    }

    static bool IsPicture(const PushFrame& push) { return push.header.dataLen > 0; }
    static bool IsStatus(const PushFrame& push) { return push.header.cmd == qor3::PUSH_TEAM_SCREEN_STATUS; }

    std::vector<std::unique_ptr<TeamScreenClient>> LogIn(std::int32_t first_num, int count) {
        std::vector<std::unique_ptr<TeamScreenClient>> screens;
        for (int i = 0; i < count; ++i) {
            screens.push_back(std::make_unique<TeamScreenClient>(dm_->BoundPort()));
            EXPECT_TRUE(screens.back()->Login(first_num + i));
        }
        return screens;
    }

    ScratchFolder scratch_{"stalled-peer"};
};

TEST_F(TeamStalledPeerTest, ScreensThatStopReadingHoldUpNeitherAHealthyScreenNorTheCaller) {
    options_.peer_limits.stall_timeout = 3s;
    StartServer();
    const auto stalled = LogIn(1, 12);  // they never read again
    TeamScreenClient healthy(dm_->BoundPort());
    ASSERT_TRUE(healthy.Login(20));
    ASSERT_TRUE(PumpUntil([&] { return state_.OnlineTeamScreens().size() == 13; }));

    PushPicture();
    const std::vector<std::int32_t> modes = PushStatuses(2000);
    const std::optional<PushFrame> picture = healthy.NextPushWhere(IsPicture);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->data.size(), kPictureBytes);
    // Lists of late login follow-ups may come in between; the statuses come all, in order.
    std::int32_t seq = picture->header.seq;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const std::optional<PushFrame> push = healthy.NextPushWhere(IsStatus);
        ASSERT_TRUE(push) << "push " << i << " did not arrive";
        ASSERT_GT(push->header.seq, seq);
        seq = push->header.seq;
        ASSERT_EQ(StatusOf(*push).mode(), modes[i]);
    }
    // Everything reached the healthy screen while the stalled ones were still connected: neither it nor the
    // caller waited for them to go.
    EXPECT_EQ(state_.OnlineTeamScreens().size(), 13u);

    ASSERT_TRUE(PumpUntil([&] { return state_.OnlineTeamScreens().size() == 1; }, 10000))
        << "the stalled screens are disconnected once their output made no progress for the stall time";
    EXPECT_TRUE(state_.FindTeamScreen(20)->IsOnline());
    EXPECT_FALSE(state_.FindTeamScreen(1)->IsOnline());

    // A stalled screen that comes back gets the full list like after any reconnect.
    TeamScreenClient back(dm_->BoundPort());
    ASSERT_TRUE(back.Login(1));
    const std::optional<PushFrame> list = back.NextPushWhere(
        [](const PushFrame& push) { return push.header.cmd == qor3::PUSH_TEAM_SCREEN; });
    ASSERT_TRUE(list);
    qor3::PushTeamScreen teams;
    ASSERT_TRUE(teams.ParseFromString(list->body));
    ASSERT_EQ(teams.teams_size(), 2);
    EXPECT_EQ(teams.teams(0).num(), 1);
    EXPECT_EQ(teams.teams(1).num(), 20);
}

TEST_F(TeamStalledPeerTest, AReplyQueuedBehindStalledPushesGoesOutInOrderOnceTheScreenReadsAgain) {
    StartServer();
    TeamScreenClient screen(dm_->BoundPort());
    ASSERT_TRUE(screen.Login(5));
    ASSERT_TRUE(screen.NextPush());  // the login's list
    PushPicture();
    const std::vector<std::int32_t> modes = PushStatuses(50);
    std::this_thread::sleep_for(200ms);  // the picture fills the socket; the statuses wait in the queue

    // Sent while nothing is read; the reply must come after every push queued before it.
    const std::optional<ReplyFrame> reply = screen.Call(qor3::GET_TEAM_SCREEN_STATUS, qor3::TeamScreenStatusReq());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->header.code, 0);
    EXPECT_EQ(StatusOf(*reply).mode(), modes.back());
    ASSERT_EQ(screen.PushesKept(), 1 + modes.size()) << "every push arrived before the reply";
    const std::optional<PushFrame> picture = screen.NextPush(0);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->data.size(), kPictureBytes);
    for (const std::int32_t mode : modes) {
        EXPECT_EQ(StatusOf(*screen.NextPush(0)).mode(), mode);
    }
    EXPECT_TRUE(state_.FindTeamScreen(5)->IsOnline());
}

TEST_F(TeamStalledPeerTest, AScreenWithMoreThanTheBoundQueuedIsDisconnectedAtOnce) {
    options_.peer_limits.stall_timeout = 60s;
    options_.peer_limits.max_queued_bytes = 1024 * 1024;
    StartServer();
    TeamScreenClient stalled(dm_->BoundPort());
    ASSERT_TRUE(stalled.Login(7));
    TeamScreenClient healthy(dm_->BoundPort());
    ASSERT_TRUE(healthy.Login(8));
    ASSERT_TRUE(PumpUntil([&] { return state_.OnlineTeamScreens().size() == 2; }));

    // 64 KiB each, read by the healthy screen as they come: far more than the kernel and the bound together
    // hold for the stalled one.
    for (int i = 0; i < 200; ++i) {
        auto big = std::make_unique<qor3::TeamPb>();
        big->set_num(i);
        big->set_ip(std::string(64 * 1024, 'x'));
        dm_->EmitToTeamAll(qor3::PUSH_TEAM_SCREEN, std::move(big), nullptr);
        const std::optional<PushFrame> push =
            healthy.NextPushWhere([](const PushFrame& frame) { return frame.body.size() > 64 * 1024; });
        ASSERT_TRUE(push) << "the healthy screen lost push " << i;
    }
    EXPECT_TRUE(PumpUntil([&] { return !state_.FindTeamScreen(7)->IsOnline(); }, 5000));
    EXPECT_TRUE(state_.FindTeamScreen(8)->IsOnline());
}

TEST_F(TeamStalledPeerTest, DeactivateEndsThreeHundredConnectionsStalledMidFrameInBothDirections) {
    StartServer();
    std::vector<std::unique_ptr<TeamTestClient>> others;
    for (int i = 0; i < 150; ++i) {
        others.push_back(std::make_unique<TeamTestClient>(dm_->BoundPort()));
        if (i % 2 == 0) {
            others.back()->SendRaw(std::string(7, '\0'));  // half a request header
        }
    }
    const auto screens = LogIn(1, 150);
    ASSERT_TRUE(PumpUntil([&] { return state_.OnlineTeamScreens().size() == 150; }));
    PushPicture();  // nobody reads it
    for (std::size_t i = 0; i < screens.size(); i += 2) {
        screens[i]->Raw().SendRaw(std::string(9, '\0'));
    }
    std::this_thread::sleep_for(300ms);

    dm_->Deactivate();
    EXPECT_FALSE(dm_->Active());
    EXPECT_TRUE(state_.OnlineTeamScreens().empty());
}

}  // namespace
}  // namespace screen::test
