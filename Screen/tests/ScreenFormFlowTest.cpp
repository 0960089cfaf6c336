// What the screen-control dialog's OK, Cancel and opening do to the server state, to loopback group screens
// and to the fake Skylo.

#include <gtest/gtest.h>

#include <QPushButton>

#include <optional>
#include <string>
#include <vector>

#include "Common/Global.h"
#include "Screen/SkyloHandOff.h"
#include "Screen/SpeedButton.h"
#include "ScreenFormTestSupport.h"

namespace screen::test {
namespace {

// The group screens that are online in every flow below.
const std::vector<std::int32_t> kOnline = {2, 3, 5};

ExpectedStatus Status(ScreenModeState mode, std::vector<std::int32_t> ids = {},
                      std::vector<std::int32_t> teams = {}) {
    return ExpectedStatus{std::move(mode), std::move(ids), std::move(teams)};
}

// What Skylo is told after OK: the push targets as JSON text, or (empty) to drop them.
using PushTargets = std::optional<QString>;

class ScreenFormFlowTest : public ScreenFormTest {
  protected:
    // Every online group screen receives exactly these statuses, in order, and nothing after them.
    void ExpectStatuses(const std::vector<ExpectedStatus>& statuses) {
        for (auto& [num, client] : groups_) {
            SCOPED_TRACE("group " + std::to_string(num));
            for (const ExpectedStatus& expected : statuses) {
                const std::optional<PushFrame> push = client->NextStatusPush();
                ASSERT_TRUE(push);
                ExpectStatus(StatusOf(*push), expected);
            }
            EXPECT_TRUE(client->NoPushWithin(200));
        }
    }

    // Skylo was told exactly this once, and nothing else about pushing.
    void ExpectSkyloTold(const PushTargets& targets) {
        if (targets) {
            const std::optional<suite_test::ReceivedCopyData> sent = skylo_.WaitCopyData(SKYLO_COPY_PUSH_TARGETS);
            ASSERT_TRUE(sent);
            EXPECT_EQ(sent->Text(), *targets);
            EXPECT_TRUE(skylo_.Messages().empty());
        } else {
            const std::optional<suite_test::ReceivedMessage> sent = skylo_.WaitMessage();
            ASSERT_TRUE(sent);
            EXPECT_EQ(sent->msg, static_cast<platform::bus::UINT>(common::WM_SKYLO_CMD));
            EXPECT_EQ(sent->w_param, SKYLO_CMD_PUSH_CLEAR);
            EXPECT_EQ(sent->l_param, 0);
            EXPECT_EQ(skylo_.Messages().size(), 1u);
            EXPECT_EQ(PushTargetSends(), 0u);
        }
    }

    std::size_t PushTargetSends() const {
        std::size_t sends = 0;
        for (const suite_test::ReceivedCopyData& copy : skylo_.CopyDatas()) {
            sends += copy.w_param == SKYLO_COPY_PUSH_TARGETS ? 1 : 0;
        }
        return sends;
    }

    bool SkyloToldNothingAboutPushing() const { return skylo_.Messages().empty() && PushTargetSends() == 0; }
};

struct OkCase {
    const char* name;
    common::HostBuild build;
    ScreenModeState applied;
    std::vector<std::string> clicks;
    ScreenModeState result;
    std::vector<ExpectedStatus> statuses;
    PushTargets targets;
};

void PrintTo(const OkCase& c, std::ostream* out) {
    *out << c.name;
}

class ScreenFormOkTest : public ScreenFormFlowTest, public testing::WithParamInterface<OkCase> {};

TEST_P(ScreenFormOkTest, AppliesPushesHandsOffAndCloses) {
    const OkCase& c = GetParam();
    UseBuild(c.build);
    LogIn(kOnline);
    player_->shown = true;
    state_.SetScreenMode(c.applied);
    Open();
    ClickAll(c.clicks);
    Click("ok");
    EXPECT_TRUE(Closed());
    EXPECT_EQ(state_.ScreenMode(), c.result);
    ExpectStatuses(c.statuses);
    ExpectSkyloTold(c.targets);
}

const QString kAllUrls = QStringLiteral("\"%1\",\"%1\",\"%1\"").arg(kGroupVideoUrl);

INSTANTIATE_TEST_SUITE_P(
    Choices, ScreenFormOkTest,
    testing::Values(
        // Kelvane leaves a running broadcast or compare first, so each screen alone comes twice.
        OkCase{"AloneAfterBroadcast",
               common::HostBuild::Kelvane,
               ModeOf(3, 0),
               {"alone"},
               ModeOf(1, 0),
               {Status(ModeOf(1)), Status(ModeOf(1))},
               std::nullopt},
        OkCase{"AloneAfterCompare",
               common::HostBuild::Kelvane,
               ModeOf(4, 0, {2, 5}),
               {"alone"},
               ModeOf(1, 0, {2, 5}),
               {Status(ModeOf(1)), Status(ModeOf(1))},
               std::nullopt},
        OkCase{"BroadcastOfTheMainScreen",
               common::HostBuild::Kelvane,
               ModeOf(1),
               {"sync"},
               ModeOf(3, 0),
               {Status(ModeOf(3), {0}, kOnline)},
               QStringLiteral("[\"TEACH2\",%1]").arg(kAllUrls)},
        OkCase{"MainScreenAfterAGroupsBroadcast",
               common::HostBuild::Kelvane,
               ModeOf(3, 2),
               {"sync"},
               ModeOf(3, 0),
               {Status(ModeOf(1)), Status(ModeOf(3), {0}, kOnline)},
               QStringLiteral("[\"TEACH2\",%1]").arg(kAllUrls)},
        OkCase{"GroupAfterTheMainScreensBroadcast",
               common::HostBuild::Kelvane,
               ModeOf(3, 0),
               {"3"},
               ModeOf(3, 3),
               {Status(ModeOf(1)), Status(ModeOf(3), {3}, kOnline)},
               std::nullopt},
        OkCase{"CompareFromAlone",
               common::HostBuild::Kelvane,
               ModeOf(1),
               {"compare", "5", "2"},
               ModeOf(4, 0, {2, 5}),
               {Status(ModeOf(4), {2, 5}, {})},
               std::nullopt},
        OkCase{"OtherCompare",
               common::HostBuild::Kelvane,
               ModeOf(4, 0, {2, 5}),
               {"compare", "3"},
               ModeOf(4, 0, {3}),
               {Status(ModeOf(1)), Status(ModeOf(4), {3}, {})},
               std::nullopt},
        // Orvel goes straight to the new choice, and names no display.
        OkCase{"OrvelMainScreenAfterAGroupsBroadcast",
               common::HostBuild::Orvel,
               ModeOf(3, 2),
               {"sync"},
               ModeOf(3, 0),
               {Status(ModeOf(3), {0}, kOnline)},
               QStringLiteral("[%1]").arg(kAllUrls)},
        OkCase{"OrvelAloneAfterCompare",
               common::HostBuild::Orvel,
               ModeOf(4, 0, {3}),
               {"alone"},
               ModeOf(1, 0, {3}),
               {Status(ModeOf(1))},
               std::nullopt}),
    [](const testing::TestParamInfo<OkCase>& info) { return std::string(info.param.name); });

TEST_F(ScreenFormFlowTest, OkWithNothingToCompareEndsTheBroadcastAndStaysOpen) {
    LogIn(kOnline);
    state_.SetScreenMode(ModeOf(3, 0));
    TScreenForm& form = Open();
    ClickAll({"compare", "ok"});
    EXPECT_FALSE(Closed());
    EXPECT_FALSE(form.OkBtn->isEnabled());
    EXPECT_EQ(state_.ScreenMode(), ModeOf(1, 0));
    ExpectStatuses({Status(ModeOf(1))});
    // Skylo stops pushing the desktop that the broadcast showed.
    ExpectSkyloTold(std::nullopt);
    Click("cancel");
    EXPECT_TRUE(Closed());
    EXPECT_EQ(state_.ScreenMode(), ModeOf(1, 0));
}

TEST_F(ScreenFormFlowTest, OkWithNothingToCompareWhileAloneOnlyStopsSkylosPush) {
    LogIn(kOnline);
    TScreenForm& form = Open();
    ClickAll({"compare", "ok"});
    EXPECT_FALSE(Closed());
    EXPECT_FALSE(form.OkBtn->isEnabled());
    EXPECT_EQ(state_.ScreenMode(), ModeOf(1));
    ExpectStatuses({});
    ExpectSkyloTold(std::nullopt);
}

TEST_F(ScreenFormFlowTest, CancelRevertsThePendingChoiceThenCloses) {
    LogIn(kOnline);
    player_->shown = true;
    const ScreenModeState applied = ModeOf(4, 0, {2, 5});
    state_.SetScreenMode(applied);
    TScreenForm& form = Open();
    ClickAll({"sync", "3"});
    ASSERT_TRUE(form.OkBtn->isEnabled());
    Click("cancel");
    EXPECT_FALSE(Closed());
    EXPECT_EQ(form.PendingMode, 4);
    EXPECT_EQ(form.PendingCompareSet, applied.CompareSet);
    EXPECT_TRUE(form.CompareBtn->IsPressed());
    EXPECT_FALSE(form.OkBtn->isEnabled());
    EXPECT_EQ(form.CancelBtn->text(), QStringLiteral("关闭"));
    Click("cancel");
    EXPECT_TRUE(Closed());
    EXPECT_EQ(state_.ScreenMode(), applied);
    ExpectStatuses({});
    EXPECT_TRUE(SkyloToldNothingAboutPushing());
}

TEST_F(ScreenFormFlowTest, TheCloseBoxFreesTheDialogAndAppliesNothing) {
    LogIn(kOnline);
    TScreenForm& form = Open();
    ClickAll({"sync", "2"});
    form.close();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(state_.ScreenMode(), ModeOf(1));
    ExpectStatuses({});
    EXPECT_TRUE(SkyloToldNothingAboutPushing());
}

struct OpeningCase {
    const char* name;
    ScreenModeState applied;
    bool player_shown;
    ScreenModeState shown;
    bool pushes;
    bool looks;
};

void PrintTo(const OpeningCase& c, std::ostream* out) {
    *out << c.name;
}

class ScreenFormOpeningTest : public ScreenFormFlowTest, public testing::WithParamInterface<OpeningCase> {};

TEST_P(ScreenFormOpeningTest, FallsBackToAloneWhenThePlayerWindowIsGone) {
    const OpeningCase& c = GetParam();
    LogIn(kOnline);
    player_->shown = c.player_shown;
    state_.SetScreenMode(c.applied);
    TScreenForm& form = Open();
    EXPECT_EQ(state_.ScreenMode(), c.shown);
    EXPECT_EQ(form.PendingMode, c.shown.ScreenMode);
    EXPECT_EQ(form.PendingSyncScreen, c.shown.SyncScreen);
    EXPECT_EQ(form.PendingCompareSet, c.shown.CompareSet);
    EXPECT_EQ(player_->looks > 0, c.looks);
    ExpectStatuses(c.pushes ? std::vector<ExpectedStatus>{Status(ModeOf(1))} : std::vector<ExpectedStatus>{});
    EXPECT_TRUE(SkyloToldNothingAboutPushing());
}

INSTANTIATE_TEST_SUITE_P(
    PlayerWindow, ScreenFormOpeningTest,
    testing::Values(
        OpeningCase{"CompareWithoutPlayer", ModeOf(4, 0, {2, 5}), false, ModeOf(1), true, true},
        OpeningCase{"CompareWithPlayer", ModeOf(4, 0, {2, 5}), true, ModeOf(4, 0, {2, 5}), false, true},
        OpeningCase{"GroupBroadcastWithoutPlayer", ModeOf(3, 3), false, ModeOf(1), true, true},
        OpeningCase{"MainBroadcastNeedsNoPlayer", ModeOf(3, 0), false, ModeOf(3, 0), false, false},
        OpeningCase{"AloneNeedsNoPlayer", ModeOf(1), false, ModeOf(1), false, false}),
    [](const testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace screen::test
