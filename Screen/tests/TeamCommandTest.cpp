// The server's own commands on loopback: group-screen login, logout and status, and the casting phone's
// login judged by the fake Skylo.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FakeSkylo.h"
#include "Screen/Projection.pb.h"
#include "Screen/SkyloHandOff.h"
#include "Screen/Team.pb.h"
#include "TeamScreenClient.h"
#include "TeamServerTestSupport.h"
#include "platform/log/Log.h"
#include "platform/mainthread/MainThread.h"

namespace screen::test {
namespace {

using Clock = std::chrono::steady_clock;

class TeamCommandTest : public TeamServerTest {};

struct AccessCase {
    const char* name;
    common::HostBuild build;
    bool has_team;
    bool admitted;
};

class TeamAccessTest : public TeamServerTest, public testing::WithParamInterface<AccessCase> {};

TEST_P(TeamAccessTest, KelvaneAdmitsGroupScreensOnlyWithTeamAccessWhileTheStatusIsAlwaysAnswered) {
    const AccessCase& c = GetParam();
    UseBuild(c.build, c.has_team);
    StartServer();
    TeamScreenClient screen(dm_->BoundPort());
    qor3::TeamLoginReq login;
    login.set_num(6);
    login.set_w(1280);
    login.set_h(720);
    const auto reply = screen.Call(qor3::TEAM_LOGIN, login);
    ASSERT_TRUE(reply);
    if (c.admitted) {
        EXPECT_EQ(reply->header.code, 0);
        qor3::TeamLoginRes answer;
        ASSERT_TRUE(answer.ParseFromString(reply->body));
        EXPECT_EQ(answer.num(), 0);
        ASSERT_TRUE(state_.FindTeamScreen(6));
    } else {
        EXPECT_EQ(reply->header.code, 101000);
        qor3::STCException refusal;
        ASSERT_TRUE(refusal.ParseFromString(reply->body));
        EXPECT_EQ(refusal.cmd(), qor3::TEAM_LOGIN);
        EXPECT_EQ(refusal.type(), qor3::UNKNOW);
        EXPECT_FALSE(state_.FindTeamScreen(6)) << "nothing is recorded";
        EXPECT_TRUE(screen.NoPushWithin(300)) << "no follow-up runs";
    }
    const auto status = screen.Call(qor3::GET_TEAM_SCREEN_STATUS, qor3::TeamScreenStatusReq());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->header.code, 0);
    EXPECT_EQ(StatusOf(*status).mode(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TeamAccessTest,
    testing::Values(AccessCase{"KelvaneWithTeamAccess", common::HostBuild::Kelvane, true, true},
                    AccessCase{"KelvaneWithout", common::HostBuild::Kelvane, false, false},
                    AccessCase{"OrvelWithout", common::HostBuild::Orvel, false, true}),
    [](const testing::TestParamInfo<AccessCase>& info) { return std::string(info.param.name); });

TEST_F(TeamCommandTest, KelvaneWithoutSettingsRefusesGroupScreens) {
    StartServer();
    common::SysConfig.reset();
    TeamScreenClient screen(dm_->BoundPort());
    EXPECT_FALSE(screen.Login(2));
    EXPECT_FALSE(state_.FindTeamScreen(2));
}

TEST_F(TeamCommandTest, ASecondLoginWithTheNumberKeepsTheFirstSizeAndRunsAnotherFollowUp) {
    StartServer();
    TeamScreenClient first(dm_->BoundPort());
    ASSERT_TRUE(first.Login(5, 1920, 1080));
    ASSERT_TRUE(first.NextPush());
    TeamScreenClient second(dm_->BoundPort());
    ASSERT_TRUE(second.Login(5, 800, 600));
    ASSERT_TRUE(second.NextPush()) << "the second login's own list";
    const auto screen = state_.FindTeamScreen(5);
    EXPECT_EQ(screen->Width, 1920);
    EXPECT_EQ(screen->Height, 1080);
}

TEST_F(TeamCommandTest, StatusAnswerFollowsTheModeAndListsOnlyOnlineScreens) {
    StartServer();
    TeamScreenClient asker(dm_->BoundPort());  // not logged in: still answered
    TeamScreenClient four(dm_->BoundPort());
    ASSERT_TRUE(four.Login(4));
    {
        TeamScreenClient gone(dm_->BoundPort());
        ASSERT_TRUE(gone.Login(2));
    }
    ASSERT_TRUE(PumpUntil([&] { return state_.OnlineTeamScreens().size() == 1; }));
    const ExpectedStatus cases[] = {
        {ModeOf(kScreenModeEachAlone, 0), {}, {}},
        {ModeOf(kScreenModeMainOnly, 0), {}, {}},
        {ModeOf(kScreenModeBroadcast, 4), {4}, {4}},
        {ModeOf(kScreenModeCompare, 0, {5, 2}), {2, 5}, {}},
    };
    for (const ExpectedStatus& c : cases) {
        state_.SetScreenMode(c.mode);
        const auto reply = asker.Call(qor3::GET_TEAM_SCREEN_STATUS, qor3::TeamScreenStatusReq());
        ASSERT_TRUE(reply);
        ExpectStatus(StatusOf(*reply), c);
    }
}

TEST_F(TeamCommandTest, LoginFollowUpPushesTheStatusToABroadcastOrToACompareGroup) {
    StartServer();
    struct Case {
        ScreenModeState mode;
        std::int32_t num;
        bool status_pushed;
    };
    const Case cases[] = {
        {ModeOf(kScreenModeCompare, 0, {2, 5}), 5, true},
        {ModeOf(kScreenModeCompare, 0, {2, 5}), 3, false},
        {ModeOf(kScreenModeBroadcast, 0), 7, true},
        {ModeOf(kScreenModeEachAlone, 0), 8, false},
    };
    for (const Case& c : cases) {
        state_.SetScreenMode(c.mode);
        TeamScreenClient screen(dm_->BoundPort());
        ASSERT_TRUE(screen.Login(c.num));
        const auto list = screen.NextPush();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->header.cmd, qor3::PUSH_TEAM_SCREEN);
        if (c.status_pushed) {
            const auto status = screen.NextPush();
            ASSERT_TRUE(status) << "group " << c.num;
            EXPECT_EQ(status->header.cmd, qor3::PUSH_TEAM_SCREEN_STATUS);
            EXPECT_EQ(StatusOf(*status).mode(), c.mode.ScreenMode);
        } else {
            EXPECT_TRUE(screen.NoPushWithin(400)) << "group " << c.num;
        }
    }
}

// The dialog's link as the server sees it: the token stands for the open dialog, which only the link's own
// functions ever touch.
struct FakeDialog {
    std::atomic<int> updates = 0;
    std::atomic<bool> updated_on_main = true;
    std::atomic<bool> visible = true;
    TScreenForm* Token() { return reinterpret_cast<TScreenForm*>(this); }
    ScreenFormLink Link() {
        return {[this](const TScreenForm&) { return visible.load(); },
                [this](TScreenForm& form) {
                    updated_on_main =
                        updated_on_main && platform::mainthread::IsMainThread() && &form == Token();
                    ++updates;
                }};
    }
};

TEST_F(TeamCommandTest, LoginAndLogoutRefreshTheOpenDialogOnTheMainThread) {
    FakeDialog dialog;
    options_.screen_form = dialog.Link();
    StartServer();
    state_.SetScreenForm(dialog.Token());
    std::optional<ReplyFrame> logout;
    std::optional<ReplyFrame> stranger_logout;
    std::atomic<bool> done = false;
    std::thread group_screen([&] {
        TeamScreenClient screen(dm_->BoundPort());
        TeamScreenClient stranger(dm_->BoundPort());
        if (screen.Login(3)) {
            logout = screen.Call(qor3::TEAM_LOGOUT, qor3::TeamLogoutReq());
            stranger_logout = stranger.Call(qor3::TEAM_LOGOUT, qor3::TeamLogoutReq());
        }
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done.load() && dialog.updates >= 2; }));
    group_screen.join();
    ASSERT_TRUE(logout);
    EXPECT_EQ(logout->header.code, 0);
    EXPECT_EQ(logout->header.msgLen, 0);
    ASSERT_TRUE(stranger_logout);
    EXPECT_EQ(stranger_logout->header.msgLen, 0);
    PumpFor(100);
    EXPECT_EQ(dialog.updates, 2)
        << "the login's follow-up and the logout; a stranger's logout refreshes nothing";
    EXPECT_TRUE(dialog.updated_on_main);

    dialog.visible = false;
    TeamScreenClient hidden(dm_->BoundPort());
    std::thread hidden_login([&] { EXPECT_TRUE(hidden.Login(4)); });
    PumpFor(300);
    hidden_login.join();
    EXPECT_EQ(dialog.updates, 2) << "a hidden dialog is not refreshed";
}

TEST_F(TeamCommandTest, AScreenThatLoggedOutKeepsReceivingPushes) {
    StartServer();
    TeamScreenClient screen(dm_->BoundPort());
    ASSERT_TRUE(screen.Login(2));
    ASSERT_TRUE(screen.Call(qor3::TEAM_LOGOUT, qor3::TeamLogoutReq()));
    EXPECT_TRUE(state_.FindTeamScreen(2)->IsOnline());
    dm_->SendTeamScreenStatus();
    EXPECT_TRUE(screen.NextStatusPush());
}

TEST_F(TeamCommandTest, StoppingTheServerReleasesHandOffsWaitingForTheMainThread) {
    FakeDialog dialog;
    options_.screen_form = dialog.Link();
    StartServer();
    state_.SetScreenForm(dialog.Token());
    TeamScreenClient screen(dm_->BoundPort());
    std::thread login([&] {
        screen.Login(3);  // its follow-up waits for the main thread
        screen.Raw().SendRequest(qor3::TEAM_LOGOUT, 9, qor3::TeamLogoutReq().SerializeAsString());
    });
    login.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the main thread does not spin meanwhile
    const auto started = Clock::now();
    dm_.reset();
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
    PumpFor(50);
    EXPECT_EQ(dialog.updates, 0) << "abandoned refreshes never run";
}

class ProjectionLoginTest : public TeamServerTest {
  protected:
    std::optional<std::int32_t> Login(TeamScreenClient& phone, const std::string& key,
                                      const std::string& nickname = "Ann") {
        projection::LoginReq login;
        login.set_nickname(nickname);
        login.set_phone("13800000000");
        login.set_key(key);
        const auto reply = phone.Call(projection::LOGIN, login);
        projection::LoginRes answer;
        if (!reply || reply->header.code != 0 || !answer.ParseFromString(reply->body)) {
            return std::nullopt;
        }
        return answer.code();
    }
};

TEST_F(ProjectionLoginTest, TheRightCodeAdmitsThePhoneOnceUnderItsAddress) {
    FakeSkylo skylo;
    skylo.SetProjectionCode(QStringLiteral("8361"));
    StartServer();
    TeamScreenClient phone(dm_->BoundPort());
    EXPECT_EQ(Login(phone, "8361"), 0);
    const auto checked = skylo.WaitCopyData(SKYLO_COPY_CHECK_CODE);
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->Text(), QStringLiteral("8361"));
    EXPECT_EQ(checked->dw_data, 12u);
    EXPECT_EQ(checked->bytes.size(), 8u);
    const auto admitted = state_.FindProjectionist(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(admitted);
    EXPECT_EQ(admitted->Nickname, QStringLiteral("Ann"));
    EXPECT_EQ(admitted->Phone, QStringLiteral("13800000000"));

    TeamScreenClient again(dm_->BoundPort());
    EXPECT_EQ(Login(again, "8361", "Bob"), 0);
    EXPECT_EQ(state_.FindProjectionist(QStringLiteral("127.0.0.1")), admitted);
    EXPECT_EQ(admitted->Nickname, QStringLiteral("Ann"));
}

TEST_F(ProjectionLoginTest, EveryOtherOutcomeRefusesWithMinusOne) {
    const std::string too_long(static_cast<std::size_t>(kSkyloTextMaxCodeUnits) + 1, '7');
    const std::string longest(static_cast<std::size_t>(kSkyloTextMaxCodeUnits), '7');
    struct Case {
        const char* name;
        bool skylo_runs;
        const char* skylo_code;
        int answer_delay_ms;
        std::string key;
        bool skylo_asked;
    };
    const Case cases[] = {
        {"wrong code", true, "8361", 0, "1111", true},
        {"Skylo has no code", true, "", 0, "8361", true},
        {"Skylo not running", false, "", 0, "8361", false},
        {"no answer within 300 ms", true, "8361", 700, "8361", true},
        {"empty key", true, "8361", 0, "", false},
        {"key beyond the hand-off", true, "8361", 0, too_long, false},
        {"longest key", true, "8361", 0, longest, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamServerState case_state;
        options_ = {};
        SetUp();
        options_.state = &case_state;
        std::optional<FakeSkylo> skylo;
        if (c.skylo_runs) {
            skylo.emplace();
            skylo->SetProjectionCode(QString::fromUtf8(c.skylo_code));
            skylo->SetAnswerDelayMs(c.answer_delay_ms);
        }
        StartServer();
        TeamScreenClient phone(dm_->BoundPort());
        const auto started = Clock::now();
        EXPECT_EQ(Login(phone, c.key), -1);
        EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(600));
        EXPECT_FALSE(case_state.FindProjectionist(QStringLiteral("127.0.0.1")));
        if (skylo) {
            EXPECT_EQ(skylo->WaitCopyData(SKYLO_COPY_CHECK_CODE, 0, c.answer_delay_ms + 200).has_value(),
                      c.skylo_asked);
        }
        dm_.reset();
    }
}

TEST_F(ProjectionLoginTest, TheCodeNeverReachesTheLog) {
    FakeSkylo skylo;
    skylo.SetProjectionCode(QStringLiteral("Qx5150z"));
    StartServer();
    platform::log::SetThreshold(platform::log::Level::Debug);
    testing::internal::CaptureStderr();
    {
        TeamScreenClient phone(dm_->BoundPort());
        EXPECT_EQ(Login(phone, "secret-4242"), -1);
        EXPECT_EQ(Login(phone, "Qx5150z"), 0);
    }
    dm_.reset();
    const std::string log = testing::internal::GetCapturedStderr();
    platform::log::SetThreshold(platform::log::Level::Warning);
    EXPECT_EQ(log.find("secret-4242"), std::string::npos) << log;
    EXPECT_EQ(log.find("Qx5150z"), std::string::npos) << log;
}

}  // namespace
}  // namespace screen::test
