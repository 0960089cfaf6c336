// The pusher's control: report sequences, IsLive around a stop and its teardown, calls without a pusher,
// and the guard that keeps class-level calls off a pusher that is freeing itself.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <atomic>
#include <thread>

#include "support/LiveFixture.h"

namespace streaming::testing {
namespace {

using LivePusherTest = LiveFixture;

TEST_F(LivePusherTest, RecordingReportsOkOnceThenStopAndThePusherFreesItself) {
    auto log = StartPusher({.record_path = PathIn("lesson.flv")});
    EXPECT_TRUE(TLivePusher::IsLive());
    ASSERT_TRUE(WaitForReports(*log, 1, 15000));
    PumpFor(500);
    EXPECT_EQ(log->reports(), (std::vector<Report>{{1, "OK"}}));

    TLivePusher::Stop();
    EXPECT_FALSE(TLivePusher::IsLive()) << "false right after Stop";
    bool live_during_teardown = false;
    ASSERT_TRUE(PumpUntil(
        [&] {
            live_during_teardown = live_during_teardown || TLivePusher::IsLive();
            return !TLivePusher::Exists();
        },
        15000));
    EXPECT_TRUE(live_during_teardown) << "the teardown after a stop counts as live again";
    EXPECT_FALSE(TLivePusher::IsLive());
    EXPECT_EQ(log->reports(), (std::vector<Report>{{1, "OK"}, {0, "STOP"}}));
    EXPECT_TRUE(log->all_on_main_thread());
}

TEST_F(LivePusherTest, StopWhileTheCycleIsBeingBuiltReportsStopOnceAndEnds) {
    WorkerPlan plan;
    plan.screen_build_ms = 500;
    InstallFactory(plan);
    auto log = StartPusher({.record_path = PathIn("lesson.flv")});
    ASSERT_TRUE(PumpUntil([&] { return factory_->log()->screen_build_started.load(); }, 10000));
    TLivePusher::Stop();
    EXPECT_FALSE(TLivePusher::IsLive());
    ASSERT_TRUE(WaitUntilPusherGone(15000));
    EXPECT_EQ(log->reports(), (std::vector<Report>{{0, "STOP"}}));
    EXPECT_EQ(factory_->log()->screens_built.load(), 1);
}

// A server that accepts and never answers: the 10 s deadline ends the handshake, the stop is honoured
// without a further cycle.
TEST_F(LivePusherTest, StopWhileASilentServerHoldsTheOutputReportsTheFailureOnceAndEnds) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    const std::string url = "rtmp://127.0.0.1:" + std::to_string(silent.serverPort()) + "/live/room";
    auto log = StartPusher({.url = url});
    ASSERT_TRUE(PumpUntil([&] { return silent.hasPendingConnections(); }, 5000));
    TLivePusher::Stop();
    EXPECT_FALSE(TLivePusher::IsLive());
    ASSERT_TRUE(WaitUntilPusherGone(20000));
    EXPECT_EQ(log->reports(), (std::vector<Report>{{-1, "打开流媒体服务器超时，请稍后再试: " + url}}));
    EXPECT_EQ(factory_->log()->screens_built.load(), 0);
}

// RTSP's own 3 s socket time-out answers before the 10 s deadline.
TEST_F(LivePusherTest, SilentRtspServerIsReportedWithinFourSeconds) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    const std::string url = "rtsp://127.0.0.1:" + std::to_string(silent.serverPort()) + "/live/room";
    QElapsedTimer timer;
    timer.start();
    auto log = StartPusher({.url = url});
    ASSERT_TRUE(WaitForReports(*log, 1, 15000));
    EXPECT_LT(timer.elapsed(), 4000);
    EXPECT_TRUE(silent.hasPendingConnections());
    EXPECT_EQ(log->reports()[0], (Report{-1, "Error occurred when opening output URL\n"}));
}

TEST_F(LivePusherTest, UnreachableServerIsReportedAgainEveryCycleUntilStop) {
    const ClosedLoopbackPort closed;
    ASSERT_NE(closed.port(), 0);
    const int port = closed.port();
    auto log = StartPusher({.url = "rtmp://127.0.0.1:" + std::to_string(port) + "/live/room"});
    ASSERT_TRUE(WaitForReports(*log, 3, 20000));
    EXPECT_TRUE(TLivePusher::IsLive()) << "live while it restarts";
    TLivePusher::Stop();
    ASSERT_TRUE(WaitUntilPusherGone(15000));
    const std::vector<Report> reports = log->reports();
    for (const Report& report : reports) {
        EXPECT_EQ(report.code, -1);
        EXPECT_EQ(report.message, "打开流媒体服务器超时，请稍后再试: rtmp://127.0.0.1:" +
                                      std::to_string(port) + "/live/room");
    }
    const std::size_t reports_at_end = reports.size();
    PumpFor(1500);
    EXPECT_EQ(log->reports().size(), reports_at_end) << "no cycle after the pusher has ended";
}

TEST_F(LivePusherTest, MicrophoneThatCannotBeOpenedIsReportedOnceAndThePusherEnds) {
    WorkerPlan plan;
    plan.mic_fails = true;
    InstallFactory(plan);
    auto log = StartPusher({.record_path = PathIn("lesson.flv"), .mic_name = "Nobody's Microphone"});
    ASSERT_TRUE(WaitUntilPusherGone(15000)) << "ends without a Stop";
    EXPECT_EQ(log->reports(), (std::vector<Report>{{-2, plan.mic_failure_text}}));
    EXPECT_EQ(factory_->log()->mic_names, (std::vector<std::string>{"Nobody's Microphone"}));
}

TEST_F(LivePusherTest, WorkerThatStopsEndsTheCycleWithStopAndANewCycleFollows) {
    WorkerPlan plan;
    plan.screen_ends_after_ms = 1500;
    InstallFactory(plan);
    auto log = StartPusher({.device = "TEACH1", .record_path = PathIn("lesson.flv")});
    ASSERT_TRUE(WaitForReports(*log, 2, 20000));
    EXPECT_EQ(log->reports(), (std::vector<Report>{{1, "OK"}, {0, "STOP"}}));
    // Between the cycles only the pusher's device changes; the next screen is built with it.
    EXPECT_EQ(TLivePusher::SetDevice("TEACH2"), 0);
    ASSERT_TRUE(WaitForReports(*log, 3, 20000));
    EXPECT_EQ(log->reports()[2], (Report{1, "OK"}));
    std::lock_guard lock(factory_->log()->lock);
    ASSERT_GE(factory_->log()->screen_devices.size(), 2u);
    EXPECT_EQ(factory_->log()->screen_devices[0], "TEACH1");
    EXPECT_EQ(factory_->log()->screen_devices[1], "TEACH2");
}

TEST_F(LivePusherTest, SetDeviceDuringACycleReachesTheRunningScreenWorker) {
    auto log = StartPusher({.record_path = PathIn("lesson.flv")});
    ASSERT_TRUE(WaitForReports(*log, 1, 15000));
    EXPECT_EQ(TLivePusher::SetDevice("TEACH2"), 0);
    std::lock_guard lock(factory_->log()->lock);
    EXPECT_EQ(factory_->log()->device_changes, (std::vector<std::string>{"TEACH2"}));
}

TEST_F(LivePusherTest, StartWhileAPusherExistsIsDroppedSilently) {
    auto first = StartPusher({.record_path = PathIn("first.flv")});
    ASSERT_TRUE(WaitForReports(*first, 1, 15000));
    auto second = StartPusher({.record_path = PathIn("second.flv")});
    TLivePusher::Stop();
    // Also while the first one tears down after its stop.
    auto third = StartPusher({.record_path = PathIn("third.flv")});
    ASSERT_TRUE(WaitUntilPusherGone(15000));
    EXPECT_TRUE(second->reports().empty());
    EXPECT_TRUE(third->reports().empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(PathIn("second.flv"))));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(PathIn("third.flv"))));
    EXPECT_EQ(factory_->log()->screens_built.load(), 1);
}

TEST_F(LivePusherTest, StartWithNeitherUrlNorRecordingDoesNothing) {
    auto log = StartPusher({});
    EXPECT_FALSE(TLivePusher::Exists());
    EXPECT_FALSE(TLivePusher::IsLive());
    PumpFor(200);
    EXPECT_TRUE(log->reports().empty());
}

TEST_F(LivePusherTest, CallsWithoutAPusherDoNothing) {
    TLivePusher::Stop();
    EXPECT_EQ(TLivePusher::SetDevice("TEACH2"), 0);
    TLivePusher::SetMicVolume(30);
    TLivePusher::SetSysVolume(30);
    EXPECT_FALSE(TLivePusher::IsLive());
    EXPECT_FALSE(TLivePusher::Exists());
}

TEST_F(LivePusherTest, StartCapsVolumesAt100AndTheSettersDoNot) {
    auto log = StartPusher({.record_path = PathIn("lesson.flv"), .mic_volume = 150, .sys_volume = 250});
    ASSERT_TRUE(WaitForReports(*log, 1, 15000));
    TLivePusher* owner = factory_->log()->owner.load();
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->CurrentMicVolume(), 100);
    EXPECT_EQ(owner->CurrentSysVolume(), 100);
    TLivePusher::SetMicVolume(150);
    TLivePusher::SetSysVolume(-5);
    EXPECT_EQ(owner->CurrentMicVolume(), 150);
    EXPECT_EQ(owner->CurrentSysVolume(), -5);
    std::lock_guard lock(factory_->log()->lock);
    EXPECT_EQ(factory_->log()->mic_volumes, (std::vector<int>{100}));
    EXPECT_EQ(factory_->log()->sys_volumes, (std::vector<int>{100}));
}

// The pusher frees itself on its own thread while the main thread keeps calling the class-level
// operations; run under ASan and TSan this shows no call reaching a freed pusher.
TEST_F(LivePusherTest, ClassLevelCallsRacingThePushersEndAreClean) {
    WorkerPlan plan;
    plan.mic_fails = true;
    InstallFactory(plan);
    for (int round = 0; round < 3; ++round) {
        auto log = StartPusher({.record_path = PathIn("race" + std::to_string(round) + ".flv")});
        int calls = 0;
        ASSERT_TRUE(PumpUntil(
            [&] {
                for (int i = 0; i < 50; ++i) {
                    TLivePusher::IsLive();
                    TLivePusher::SetMicVolume(i);
                    TLivePusher::SetDevice("TEACH1");
                    ++calls;
                }
                return !TLivePusher::Exists();
            },
            15000));
        EXPECT_GT(calls, 0);
        EXPECT_EQ(log->reports().size(), 1u);
    }
}

}  // namespace
}  // namespace streaming::testing
