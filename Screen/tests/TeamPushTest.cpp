// Pushes to loopback group screens and the hand-offs to the fake Skylo.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "FakeSkylo.h"
#include "Screen/SkyloHandOff.h"
#include "Screen/Team.pb.h"
#include "TeamScreenClient.h"
#include "TeamServerTestSupport.h"

namespace screen::test {
namespace {

std::vector<std::int32_t> NumsOf(const PushFrame& push) {
    qor3::PushTeamScreen list;
    list.ParsePartialFromString(push.body);
    std::vector<std::int32_t> nums;
    for (const qor3::TeamPb& team : list.teams()) {
        nums.push_back(team.num());
        EXPECT_EQ(team.ip(), "127.0.0.1");
    }
    return nums;
}

class TeamPushTest : public TeamServerTest {};

TEST_F(TeamPushTest, NobodyOnlineGivesNoFrameAndSkyloAnEmptyList) {
    FakeSkylo skylo;
    StartServer();
    TeamTestClient stranger(dm_->BoundPort());  // connected, never logged in
    dm_->SendTeamScreens();
    const auto allowed = skylo.WaitCopyData(SKYLO_COPY_ALLOW_LIST);
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->Text(), QStringLiteral("[]"));
    EXPECT_EQ(allowed->dw_data, platform::bus::IPC_COPYDATA_TAG);
    EXPECT_EQ(allowed->bytes.size(), 4u);
    dm_->SendTeamScreenStatus();
    EXPECT_TRUE(stranger.StaysQuiet(200));
}

TEST_F(TeamPushTest, PushesCountFromZeroPerScreenAndAReloginGoesOn) {
    StartServer();
    auto screen = std::make_unique<TeamScreenClient>(dm_->BoundPort());
    ASSERT_TRUE(screen->Login(4));
    const auto list = screen->NextPush();  // the login's own list names the new screen
    ASSERT_TRUE(list);
    EXPECT_EQ(list->header.cmd, qor3::PUSH_TEAM_SCREEN);
    EXPECT_EQ(list->header.seq, 0);
    EXPECT_EQ(list->header.dataLen, 0);
    EXPECT_EQ(NumsOf(*list), std::vector<std::int32_t>{4});
    dm_->SendTeamScreenStatus();
    const auto status = screen->NextPush();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->header.cmd, qor3::PUSH_TEAM_SCREEN_STATUS);
    EXPECT_EQ(status->header.seq, 1);
    EXPECT_EQ(StatusOf(*status).mode(), 1);

    screen->Close();
    ASSERT_TRUE(PumpUntil([&] { return !state_.FindTeamScreen(4)->IsOnline(); }));
    dm_->SendTeamScreenStatus();  // offline: nothing written, no number used
    screen = std::make_unique<TeamScreenClient>(dm_->BoundPort());
    ASSERT_TRUE(screen->Login(4));
    const auto again = screen->NextPush();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->header.seq, 2);
}

TEST_F(TeamPushTest, ManyPushesArriveInOrderWhileRepliesHoldTheWriteLocks) {
    StartServer();
    TeamScreenClient first(dm_->BoundPort());
    TeamScreenClient second(dm_->BoundPort());
    ASSERT_TRUE(first.Login(1));
    ASSERT_TRUE(second.Login(2));
    ASSERT_TRUE(PumpUntil([&] { return state_.OnlineTeamScreens().size() == 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the logins' lists have gone out
    std::vector<std::int32_t> seq_start;
    for (TeamScreenClient* client : {&first, &second}) {
        std::int32_t last = -1;
        while (const auto push = client->NextPush(100)) {
            last = push->header.seq;
        }
        seq_start.push_back(last + 1);
    }

    // Replies keep both screens' write locks busy while the pushes go out.
    std::atomic<bool> done = false;
    std::thread load([&] {
        qor3::TeamScreenStatusReq query;
        while (!done) {
            first.Raw().SendRequest(qor3::GET_TEAM_SCREEN_STATUS, 1, query);
            second.Raw().SendRequest(qor3::GET_TEAM_SCREEN_STATUS, 1, query);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    constexpr int kPushes = 60;
    std::vector<std::int32_t> modes_sent;
    for (int i = 0; i < kPushes; ++i) {
        const std::int32_t mode = i % 2 == 0 ? kScreenModeBroadcast : kScreenModeEachAlone;
        state_.SetScreenMode({mode, 0, {}});
        modes_sent.push_back(mode);
        dm_->SendTeamScreenStatus();
    }
    for (std::size_t c = 0; c < 2; ++c) {
        TeamScreenClient& client = c == 0 ? first : second;
        for (int i = 0; i < kPushes; ++i) {
            const auto push = client.NextPush();
            ASSERT_TRUE(push) << "screen " << c + 1 << " lost push " << i;
            EXPECT_EQ(push->header.seq, seq_start[c] + i);
            EXPECT_EQ(StatusOf(*push).mode(), modes_sent[static_cast<std::size_t>(i)]);
        }
    }
    done = true;
    load.join();
}

TEST_F(TeamPushTest, BackToBackStatusPushesBothArriveInOrderEvenWhileTheWriteLockIsBusy) {
    StartServer();
    TeamScreenClient screen(dm_->BoundPort());
    ASSERT_TRUE(screen.Login(3));
    ASSERT_TRUE(screen.NextPush());  // the login's list
    {
        // As while a reply is being written to this screen.
        const std::lock_guard busy(state_.FindTeamScreen(3)->Lock);
        state_.SetScreenMode(ModeOf(kScreenModeBroadcast, 0));
        dm_->SendTeamScreenStatus();
        state_.SetScreenMode(ModeOf(kScreenModeEachAlone, 0));
        dm_->SendTeamScreenStatus();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const auto first = screen.NextPush();
    const auto second = screen.NextPush();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(StatusOf(*first).mode(), 3);
    EXPECT_EQ(second->header.seq, first->header.seq + 1);
    EXPECT_EQ(StatusOf(*second).mode(), 1);
}

TEST_F(TeamPushTest, StatusPushCarriesTheModeItsParametersAndTheOnlineScreens) {
    StartServer();
    TeamScreenClient three(dm_->BoundPort());
    TeamScreenClient one(dm_->BoundPort());
    ASSERT_TRUE(three.Login(3));
    ASSERT_TRUE(one.Login(1));
    {
        TeamScreenClient gone(dm_->BoundPort());
        ASSERT_TRUE(gone.Login(9));
    }
    ASSERT_TRUE(PumpUntil([&] { return state_.OnlineTeamScreens().size() == 2; }));
    const ExpectedStatus cases[] = {
        {ModeOf(kScreenModeCompare, 0, {5, 2}), {2, 5}, {}}, {ModeOf(kScreenModeCompare, 0), {}, {}},
        {ModeOf(kScreenModeBroadcast, 0), {0}, {1, 3}},      {ModeOf(kScreenModeBroadcast, 3), {3}, {1, 3}},
        {ModeOf(kScreenModeEachAlone, 0), {}, {}},           {ModeOf(kScreenModeMainOnly, 0), {}, {}},
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    while (one.NextPush(100)) {
    }
    for (const ExpectedStatus& c : cases) {
        state_.SetScreenMode(c.mode);
        dm_->SendTeamScreenStatus();
        const std::optional<PushFrame> push = one.NextStatusPush();
        ASSERT_TRUE(push);
        ExpectStatus(StatusOf(*push), c);
    }
}

TEST_F(TeamPushTest, AllowListNamesTheOnlineScreensInGroupOrder) {
    FakeSkylo skylo;
    StartServer();
    TeamScreenClient one(dm_->BoundPort());
    ASSERT_TRUE(one.Login(1));
    const auto single = skylo.WaitCopyData(SKYLO_COPY_ALLOW_LIST, 0);
    ASSERT_TRUE(single);
    const QString expected = QStringLiteral(R"([{"ip":"127.0.0.1","name":"1 组"}])");
    EXPECT_EQ(single->Text(), expected);
    EXPECT_EQ(single->dw_data, 12u);
    EXPECT_EQ(single->bytes.size(), 2u * static_cast<std::size_t>(expected.size()));

    TeamScreenClient three(dm_->BoundPort());
    ASSERT_TRUE(three.Login(3));
    const auto both = skylo.WaitCopyData(SKYLO_COPY_ALLOW_LIST, 1);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->Text(),
              QStringLiteral(R"([{"ip":"127.0.0.1","name":"1 组"},{"ip":"127.0.0.1","name":"3 组"}])"));
    const std::optional<PushFrame> list =
        one.NextPushWhere([](const PushFrame& push) { return NumsOf(push).size() == 2; });
    ASSERT_TRUE(list);
    EXPECT_EQ(NumsOf(*list), (std::vector<std::int32_t>{1, 3}));
}

TEST_F(TeamPushTest, WithoutSkyloTheListStillReachesTheGroupScreens) {
    StartServer();
    TeamScreenClient screen(dm_->BoundPort());
    ASSERT_TRUE(screen.Login(2));
    const auto list = screen.NextPush();
    ASSERT_TRUE(list);
    EXPECT_EQ(NumsOf(*list), std::vector<std::int32_t>{2});
    dm_->SendRtspList(QStringLiteral("TEACH1"));  // nothing to send to, nothing breaks
}

struct PushTargetCase {
    const char* name;
    common::HostBuild build;
    ScreenModeState mode;
    bool screen_online;
    const char16_t* targets;  // null: the order to drop every target
};

class PushTargetTest : public TeamServerTest, public testing::WithParamInterface<PushTargetCase> {};

TEST_P(PushTargetTest, SkyloGetsTheTargetsOfABroadcastOfTheMainScreenElseTheOrderToDropThem) {
    const PushTargetCase& c = GetParam();
    UseBuild(c.build);
    FakeSkylo skylo;
    StartServer();
    std::optional<TeamScreenClient> screen;
    if (c.screen_online) {
        screen.emplace(dm_->BoundPort());
        ASSERT_TRUE(screen->Login(1));
        ASSERT_TRUE(skylo.WaitCopyData(SKYLO_COPY_ALLOW_LIST));
    }
    state_.SetScreenMode(c.mode);
    dm_->SendRtspList(QStringLiteral(R"(\\.\DISPLAY1)"));
    if (c.targets != nullptr) {
        const auto targets = skylo.WaitCopyData(SKYLO_COPY_PUSH_TARGETS);
        ASSERT_TRUE(targets);
        EXPECT_EQ(targets->Text(), QString::fromUtf16(c.targets));
        EXPECT_EQ(targets->dw_data, 12u);
        EXPECT_TRUE(skylo.Messages().empty());
    } else {
        const auto command = skylo.WaitMessage();
        ASSERT_TRUE(command);
        EXPECT_EQ(command->msg, 1124u);
        EXPECT_EQ(command->w_param, SKYLO_CMD_PUSH_CLEAR);
        EXPECT_EQ(command->l_param, 0);
        EXPECT_FALSE(skylo.WaitCopyData(SKYLO_COPY_PUSH_TARGETS, 0, 100));
    }
}

const ScreenModeState kBroadcastOfMain = ModeOf(kScreenModeBroadcast, 0);

INSTANTIATE_TEST_SUITE_P(
    Cases, PushTargetTest,
    testing::Values(
        PushTargetCase{"KelvaneBroadcast", common::HostBuild::Kelvane, kBroadcastOfMain, true,
                       uR"(["\\\\.\\DISPLAY1","rtsp:\/\/127.0.0.1:5000\/"])"},
        PushTargetCase{"OrvelBroadcast", common::HostBuild::Orvel, kBroadcastOfMain, true,
                       uR"(["rtsp:\/\/127.0.0.1:5000\/"])"},
        PushTargetCase{"KelvaneBroadcastToNobody", common::HostBuild::Kelvane, kBroadcastOfMain, false,
                       uR"(["\\\\.\\DISPLAY1"])"},
        PushTargetCase{"OrvelBroadcastToNobody", common::HostBuild::Orvel, kBroadcastOfMain, false, u"[]"},
        PushTargetCase{"BroadcastOfAGroup", common::HostBuild::Kelvane, ModeOf(kScreenModeBroadcast, 1), true,
                       nullptr},
        PushTargetCase{"EachAlone", common::HostBuild::Kelvane, ModeOf(kScreenModeEachAlone, 0), true,
                       nullptr},
        PushTargetCase{"MainOnly", common::HostBuild::Orvel, ModeOf(kScreenModeMainOnly, 0), true, nullptr},
        PushTargetCase{"Compare", common::HostBuild::Kelvane, ModeOf(kScreenModeCompare, 0, {1}), true,
                       nullptr}),
    [](const testing::TestParamInfo<PushTargetCase>& info) { return std::string(info.param.name); });

TEST_F(TeamPushTest, PushTargetsGoOnlyToTheWindowWithSkylosCaption) {
    FakeSkylo other("NotSkylo");
    StartServer();
    TeamScreenClient screen(dm_->BoundPort());
    ASSERT_TRUE(screen.Login(1));
    // The allowed list looks Skylo up by class alone, the push targets by class and caption.
    ASSERT_TRUE(other.WaitCopyData(SKYLO_COPY_ALLOW_LIST));
    state_.SetScreenMode(kBroadcastOfMain);
    dm_->SendRtspList(QStringLiteral("TEACH1"));
    state_.SetScreenMode({});
    dm_->SendRtspList(QStringLiteral("TEACH1"));
    EXPECT_FALSE(other.WaitCopyData(SKYLO_COPY_PUSH_TARGETS, 0, 200));
    EXPECT_TRUE(other.Messages().empty());
}

}  // namespace
}  // namespace screen::test
