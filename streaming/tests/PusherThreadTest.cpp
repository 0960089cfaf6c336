// The desktop pusher for systems below 8.1 against two record sinks of its own: x11grab of the whole screen,
// one encode, every packet written by the pusher itself; the set rules of SetTargets, the end after the last
// target, and SetTargets racing that end.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "RecordSink.h"
#include "streaming/PusherThread.h"
#include "support/LiveTestSupport.h"

namespace streaming::testing {
namespace {

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool PusherExists() {
    std::lock_guard lock(PusherLock);
    return PusherThread != nullptr;
}

class PusherThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs the headless X session";
        }
        ASSERT_TRUE(first_.Started());
        ASSERT_TRUE(second_.Started());
    }
    void TearDown() override { TPusherThread::Shutdown(); }

    std::string First() { return first_.Url().toStdString(); }
    std::string Second() { return second_.Url().toStdString(); }
    static bool WaitForPusherEnd(int timeout_ms) {
        return suite_test::WaitUntil([] { return !PusherExists(); }, timeout_ms);
    }

    RecordSink first_{"127.0.0.7"};
    RecordSink second_{"127.0.0.8"};
};

TEST_F(PusherThreadTest, TwoRecordingsAtTheGivenSizeAndAnEmptySetEndsThePusher) {
    TPusherThread::ClearTargets();
    EXPECT_FALSE(PusherExists()) << "ClearTargets without a pusher does nothing";

    TPusherThread::SetTargets({First(), Second()}, 640, 360);
    ASSERT_TRUE(suite_test::WaitUntil([&] { return first_.Sessions().size() == 1 && second_.Sessions().size() == 1; }, 5000))
        << "both connected on the caller's thread";
    Sleep(3000);
    TPusherThread::SetTargets({First(), Second()}, 640, 360);
    Sleep(500);
    EXPECT_EQ(first_.Sessions().size(), 1) << "the same set connects nothing";
    EXPECT_EQ(second_.Sessions().size(), 1);

    TPusherThread::SetTargets({}, 640, 360);
    ASSERT_TRUE(WaitForPusherEnd(2000)) << "both go after the next picture and the pusher ends";
    EXPECT_TRUE(suite_test::WaitUntil([&] { return first_.Ended().size() == 1 && second_.Ended().size() == 1; }, 3000));

    for (RecordSink* sink : {&first_, &second_}) {
        const QString file = sink->Sessions()[0];
        SCOPED_TRACE(file.toStdString());
        const QJsonObject probe = Probe(file, true);
        const QJsonObject video = StreamOfType(probe, "video");
        EXPECT_EQ(video["codec_name"].toString(), "h264");
        EXPECT_EQ(video["width"].toInt(), 640);
        EXPECT_EQ(video["height"].toInt(), 360);
        EXPECT_EQ(video["r_frame_rate"].toString(), "10/1");
        const std::vector<QJsonObject> packets = PacketsOfType(probe, "video");
        ASSERT_GT(packets.size(), 20u);
        int since_key = 0;
        for (std::size_t i = 0; i < packets.size(); ++i) {
            since_key = packets[i]["flags"].toString().startsWith('K') ? 0 : since_key + 1;
            EXPECT_LT(since_key, 9) << "packet " << i;
            if (i > 0) {
                EXPECT_NEAR(packets[i]["pts_time"].toString().toDouble() -
                                packets[i - 1]["pts_time"].toString().toDouble(),
                            0.1, 0.002)
                    << "packet " << i;
            }
        }
    }
}

TEST_F(PusherThreadTest, ARefusedUrlFirstEndsTheCallBeforeTheOthersAndRemovesNothing) {
    TPusherThread::SetTargets({Second()}, 640, 360);
    ASSERT_TRUE(suite_test::WaitUntil([&] { return second_.Sessions().size() == 1; }, 5000));
    const suite_test::ClosedLoopbackPort closed;
    const std::string refused = "rtsp://127.0.0.1:" + std::to_string(closed.port()) + "/";
    ASSERT_LT(refused, First());
    TPusherThread::SetTargets({refused, First()}, 640, 360);
    Sleep(1000);
    EXPECT_TRUE(first_.Sessions().isEmpty()) << "the URL after the refused one is not tried";
    EXPECT_TRUE(second_.Ended().empty()) << "the target missing from the set stays";
    EXPECT_TRUE(PusherExists());
}

TEST_F(PusherThreadTest, AKilledScreenIsDroppedAndTheLastOneEndsThePusher) {
    TPusherThread::SetTargets({First(), Second()}, 640, 360);
    ASSERT_TRUE(suite_test::WaitUntil([&] { return first_.Sessions().size() == 1 && second_.Sessions().size() == 1; }, 5000));
    Sleep(1000);
    first_.Stop();
    Sleep(2000);
    EXPECT_TRUE(PusherExists()) << "one screen left";
    const std::size_t before = PacketsOfType(Probe(second_.Sessions()[0], true), "video").size();
    Sleep(1000);
    EXPECT_GT(PacketsOfType(Probe(second_.Sessions()[0], true), "video").size(), before + 5) << "it keeps receiving";
    second_.Stop();
    EXPECT_TRUE(WaitForPusherEnd(10000));
}

TEST_F(PusherThreadTest, ASecondSizeIsKeptOnlyWhileThePusherLives) {
    TPusherThread::SetTargets({First()}, 640, 360);
    TPusherThread::SetTargets({First()}, 320, 240);
    EXPECT_EQ(TPusherThread::EncoderSize(), (std::pair{640, 360}));
    TPusherThread::ClearTargets();
    ASSERT_TRUE(WaitForPusherEnd(3000));
    TPusherThread::SetTargets({First()}, 320, 240);
    EXPECT_EQ(TPusherThread::EncoderSize(), (std::pair{320, 240})) << "a new pusher with its own size";
}

TEST_F(PusherThreadTest, SetTargetsRacingThePushersEndIsClean) {
    for (int round = 0; round < 15; ++round) {
        TPusherThread::SetTargets({First()}, 320, 240);
        TPusherThread::ClearTargets();
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 10));
        TPusherThread::SetTargets({First()}, 320, 240);
        TPusherThread::SetTargets({}, 320, 240);
    }
    EXPECT_TRUE(WaitForPusherEnd(5000));
}

}  // namespace
}  // namespace streaming::testing
