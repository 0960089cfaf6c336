// The server's registries and screen mode: first logins win, entries stay, readers get consistent copies.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "Screen/TeamServerState.h"

namespace screen {
namespace {

// A connection object over one end of a socket pair: enough to mark a peer online.
SocketConnectionPtr FakeConnection() {
    int fds[2] = {-1, -1};
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    ::close(fds[1]);
    return std::make_shared<SocketConnection>(fds[0], "127.0.0.1");
}

TEST(TeamServerState, StartsInModeOneWithNothingRegistered) {
    const TeamServerState state;
    EXPECT_EQ(state.ScreenMode(), (ScreenModeState{1, 0, {}}));
    EXPECT_FALSE(state.HasTeamScreens());
    EXPECT_TRUE(state.TeamScreens().empty());
    EXPECT_EQ(state.ScreenForm(), nullptr);
}

TEST(TeamServerState, SecondLoginWithTheSameNumberGetsTheFirstObject) {
    TeamServerState state;
    const auto first = state.FindOrAddTeamScreen(3, 1920, 1080);
    first->PushSeq = 5;
    const auto again = state.FindOrAddTeamScreen(3, 800, 600);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->Width, 1920);
    EXPECT_EQ(again->Height, 1080);
    EXPECT_EQ(again->PushSeq, 5);
    EXPECT_EQ(state.TeamScreens().size(), 1u);
    EXPECT_TRUE(state.HasTeamScreens());
}

TEST(TeamServerState, TeamScreensComeInAscendingUnsignedOrderAndOnlineOnesAreFiltered) {
    TeamServerState state;
    for (const int num : {5, 1, -1, 3}) {
        state.FindOrAddTeamScreen(num, 100, 100);
    }
    std::vector<int> order;
    for (const auto& screen : state.TeamScreens()) {
        order.push_back(screen->Num);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 3, 5, -1}));

    const SocketConnectionPtr connection = FakeConnection();
    state.FindTeamScreen(3)->SetContext(connection);
    state.FindTeamScreen(5)->SetContext(connection);
    state.FindTeamScreen(5)->ClearContextIf(connection.get());
    const auto online = state.OnlineTeamScreens();
    ASSERT_EQ(online.size(), 1u);
    EXPECT_EQ(online[0]->Num, 3);
    EXPECT_EQ(state.TeamScreens().size(), 4u) << "a disconnected group screen keeps its entry";
}

TEST(TeamServerState, ClearContextLeavesAnotherConnectionsContextAlone) {
    TUserBase user;
    const SocketConnectionPtr first = FakeConnection();
    const SocketConnectionPtr second = FakeConnection();
    user.SetContext(second);
    user.ClearContextIf(first.get());
    EXPECT_EQ(user.Context(), second);
    user.ClearContextIf(second.get());
    EXPECT_FALSE(user.IsOnline());
}

TEST(TeamServerState, PhoneFromAnAdmittedAddressKeepsItsFirstNicknameAndPhone) {
    TeamServerState state;
    const auto first = state.FindOrAddProjectionist("张三", "13800000001", "10.0.0.9");
    const auto again = state.FindOrAddProjectionist("李四", "13900000002", "10.0.0.9");
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->Nickname, QString("张三"));
    EXPECT_EQ(again->Phone, "13800000001");
    EXPECT_EQ(again->Ip, "10.0.0.9");
    EXPECT_EQ(state.FindProjectionist("10.0.0.9"), first);
    EXPECT_EQ(state.FindProjectionist("10.0.0.8"), nullptr);
    EXPECT_EQ(first->PushSeq, 0);
    EXPECT_TRUE(first->PeerIp().isEmpty());
}

TEST(TeamServerState, ModeChangesTogetherAndResetClearsItsParameters) {
    TeamServerState state;
    state.SetScreenMode({kScreenModeCompare, 0, {5, 2}});
    EXPECT_EQ(state.ScreenMode().CompareSet, (std::set<std::int32_t>{2, 5}));
    state.SetScreenMode({kScreenModeBroadcast, 4, {}});
    EXPECT_EQ(state.ScreenMode(), (ScreenModeState{3, 4, {}}));
    state.ResetScreenMode();
    EXPECT_EQ(state.ScreenMode(), (ScreenModeState{1, 0, {}}));
}

// Inserting and walking at once from several threads: every walk sees whole entries in order.
TEST(TeamServerState, ConcurrentLoginsAndWalksSeeConsistentCopies) {
    TeamServerState state;
    std::atomic<bool> bad_walk = false;
    std::vector<std::thread> threads;
    for (int writer = 0; writer < 4; ++writer) {
        threads.emplace_back([&state, writer] {
            for (int i = 0; i < 500; ++i) {
                state.FindOrAddTeamScreen(writer * 1000 + i, i, i);
                state.SetScreenMode({kScreenModeCompare, 0, {writer, i}});
            }
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) {
            const auto screens = state.TeamScreens();
            for (std::size_t k = 1; k < screens.size(); ++k) {
                if (screens[k - 1]->Num >= screens[k]->Num) {
                    bad_walk = true;
                }
            }
            const ScreenModeState mode = state.ScreenMode();
            if (mode.ScreenMode == kScreenModeCompare && mode.CompareSet.size() > 2) {
                bad_walk = true;
            }
        }
    });
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(bad_walk);
    EXPECT_EQ(state.TeamScreens().size(), 2000u);
}

}  // namespace
}  // namespace screen
