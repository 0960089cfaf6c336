// PUSH_TARGETS and PUSH_CLEAR through Skylo's endpoint with the real desktop pusher: the session's teaching
// monitors pushed to group screens (GStreamer record sinks on their own loopback addresses), read back by
// ffprobe and ffmpeg.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "LiveEndpointFixture.h"
#include "RecordSink.h"
#include "platform/capture/tests/TestWindows.h"
#include "streaming/DxgiCapture.h"
#include "streaming/DxgiPusherThread.h"

namespace streamfront {
namespace {

using platform::capture::testing::SolidWindow;
using streaming::TDxgiPusherThread;
using suite_test::PumpFor;
using suite_test::PumpUntil;
using streaming::testing::RecordSink;

constexpr std::uint32_t kLight = 0xF0F0F0;
constexpr std::uint32_t kDark = 0x101010;

struct Picture {
    int width = 0;
    int height = 0;
    QByteArray luma;
    int At(int x, int y) const { return static_cast<unsigned char>(luma[y * width + x]); }
    int BrightestAround(int cx, int cy, int radius) const {
        int brightest = 0;
        for (int y = std::max(0, cy - radius); y < std::min(height, cy + radius); ++y) {
            for (int x = std::max(0, cx - radius); x < std::min(width, cx + radius); ++x) {
                brightest = std::max(brightest, At(x, y));
            }
        }
        return brightest;
    }
};

// The picture of a session file at a time, as grey levels.
Picture PictureAt(const QString& path, double seconds, int width, int height) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", path, "-ss", QString::number(seconds), "-frames:v", "1", "-f",
                            "rawvideo", "-pix_fmt", "gray", "-"});
    Picture picture{width, height, {}};
    if (ffmpeg.waitForFinished(30000)) {
        picture.luma = ffmpeg.readAllStandardOutput();
    }
    if (picture.luma.size() != width * height) {
        picture.luma = QByteArray(width * height, '\0');
    }
    return picture;
}

std::vector<double> PacketTimes(const QString& path) {
    std::vector<double> times;
    for (const QJsonObject& packet :
         streaming::testing::PacketsOfType(streaming::testing::Probe(path, true), "video")) {
        times.push_back(packet["pts_time"].toString().toDouble());
    }
    std::sort(times.begin(), times.end());
    return times;
}

class DesktopPushEndpoint : public testing::LiveEndpoint {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs the headless X session";
        }
        fakes_.engines.pushers = MakeDesktopPushers();
        fakes_.pushers = nullptr;
        LiveEndpoint::SetUp();
        platform::displays::SetBackend(nullptr);
        teach1_ = std::make_unique<SolidWindow>(platform::capture::Area{0, 0, 1600, 1080}, kDark);
        teach2_ = std::make_unique<SolidWindow>(platform::capture::Area{1600, 0, 1600, 1080}, kLight);
        ASSERT_TRUE(first_.Started());
        ASSERT_TRUE(second_.Started());
        TDxgiPusherThread::SetPassFailureObserver([this](const std::string& text) {
            std::lock_guard lock(failures_lock_);
            failures_.push_back(text);
        });
    }
    void TearDown() override {
        TDxgiPusherThread::Shutdown();
        TDxgiPusherThread::SetPassFailureObserver(nullptr);
        streaming::TPushTarget::SetIoDeadlineMs(10'000);
        {
            std::lock_guard lock(streaming::CaptureLock);
            streaming::DxgiCapture.reset();
        }
        LiveEndpoint::TearDown();
    }

    std::optional<platform::bus::LRESULT> PushTargets(const QStringList& items) {
        QString json = "[";
        for (const QString& item : items) {
            json += (json.size() > 1 ? ",\"" : "\"") + item + "\"";
        }
        return CopyBytes(SKYLO_COPY_PUSH_TARGETS, suite_test::Utf16Bytes(json + "]"));
    }
    bool WaitForSessions(RecordSink& sink, qsizetype count, int timeout_ms) {
        return PumpUntil([&] { return sink.Sessions().size() >= count; }, timeout_ms);
    }
    bool WaitForEnd(RecordSink& sink, int session, int timeout_ms) {
        return PumpUntil(
            [&] {
                const std::vector<int> ended = sink.Ended();
                return std::find(ended.begin(), ended.end(), session) != ended.end();
            },
            timeout_ms);
    }
    std::vector<std::string> Failures() {
        std::lock_guard lock(failures_lock_);
        return failures_;
    }

    std::unique_ptr<SolidWindow> teach1_;
    std::unique_ptr<SolidWindow> teach2_;
    RecordSink first_{"127.0.0.2"};
    RecordSink second_{"127.0.0.3"};
    std::mutex failures_lock_;
    std::vector<std::string> failures_;
};

TEST_F(DesktopPushEndpoint, BothScreensGetTheDisplayWithThePointerAndFollowEveryChange) {
    platform::capture::testing::MovePointer(400, 300);
    const QString first = first_.Url();
    const QString second = second_.Url();
    EXPECT_EQ(PushTargets({"TEACH1", first, second}), 1);
    ASSERT_TRUE(WaitForSessions(first_, 1, 15000));
    ASSERT_TRUE(WaitForSessions(second_, 1, 15000));
    PumpFor(3000);

    EXPECT_EQ(PushTargets({"TEACH1", first, second}), 1);
    PumpFor(1000);
    EXPECT_EQ(first_.Sessions().size(), 1) << "the same list keeps both sessions";
    EXPECT_EQ(second_.Sessions().size(), 1);
    EXPECT_TRUE(first_.Ended().empty());

    EXPECT_EQ(PushTargets({"TEACH1", second}), 1);
    ASSERT_TRUE(WaitForEnd(first_, 1, 2000)) << "one URL fewer ends that session at the next frame";
    EXPECT_TRUE(second_.Ended().empty());

    EXPECT_EQ(PushTargets({"TEACH2", second}), 1);
    PumpFor(1500);
    EXPECT_EQ(Command(SKYLO_CMD_PUSH_CLEAR), 1);
    ASSERT_TRUE(WaitForEnd(second_, 1, 2000));
    EXPECT_TRUE(TDxgiPusherThread::QueuedPackets().empty()) << "no target left; the pusher idles";

    const QString pushed = first_.Sessions()[0];
    const QJsonObject video = streaming::testing::StreamOfType(streaming::testing::Probe(pushed), "video");
    EXPECT_EQ(video["codec_name"].toString(), "h264");
    EXPECT_EQ(video["width"].toInt(), 1600) << "the capped size of the primary display";
    EXPECT_EQ(video["height"].toInt(), 1080);
    const std::vector<double> times = PacketTimes(pushed);
    ASSERT_GT(times.size(), 30u);
    for (std::size_t i = 1; i < times.size(); ++i) {
        ASSERT_NEAR(times[i] - times[i - 1], 0.1, 0.002) << "packet " << i;
    }
    const Picture teach1 = PictureAt(pushed, times.back() - times.front() - 0.5, 1600, 1080);
    EXPECT_LT(teach1.At(1200, 800), 60) << "the dark window";
    EXPECT_GT(teach1.BrightestAround(400, 300, 20), 150) << "the pointer where it was put";

    const std::vector<double> both = PacketTimes(second_.Sessions()[0]);
    ASSERT_GT(both.size(), 30u);
    EXPECT_LT(PictureAt(second_.Sessions()[0], 1.0, 1600, 1080).At(1200, 800), 60) << "TEACH1 first";
    EXPECT_GT(PictureAt(second_.Sessions()[0], both.back() - both.front() - 0.3, 1600, 1080).At(1200, 800), 180)
        << "TEACH2 at the next pass";
}

// A screen that stops reading (SIGSTOP) while moving noise makes big packets: it holds at most 6 queued
// packets and the other keeps its rate; 10 s after its last queued packet the target goes, and once the
// screen reads again a new session opens. The 10 s deadline is kept as it is here.
TEST_F(DesktopPushEndpoint, AStalledScreenHoldsAtMostSixPacketsAndGoesTenSecondsAfterItsLast) {
    SolidWindow noise(platform::capture::Area{0, 0, 480, 320}, kDark);
    std::atomic<bool> painting = true;
    std::thread painter([&] {
        for (std::uint32_t seed = 1; painting.load(); ++seed) {
            noise.PaintNoise(seed);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const std::string stalled = first_.Url().toStdString();
    EXPECT_EQ(PushTargets({"TEACH1", first_.Url(), second_.Url()}), 1);
    ASSERT_TRUE(WaitForSessions(first_, 1, 15000));
    ASSERT_TRUE(WaitForSessions(second_, 1, 15000));
    PumpFor(1000);
    first_.Pause();
    const std::size_t before = PacketTimes(second_.Sessions()[0]).size();
    QElapsedTimer stall;
    stall.start();
    std::size_t most_queued = 0;
    std::int64_t gone_after_ms = -1;
    while (stall.elapsed() < 25000 && gone_after_ms < 0) {
        const auto queued = TDxgiPusherThread::QueuedPackets();
        const auto found = queued.find(stalled);
        if (found == queued.end()) {
            gone_after_ms = stall.elapsed();
        } else {
            most_queued = std::max(most_queued, found->second);
        }
        PumpFor(20);
    }
    const double seconds = static_cast<double>(stall.elapsed()) / 1000;
    const std::size_t during = PacketTimes(second_.Sessions()[0]).size() - before;
    EXPECT_EQ(most_queued, 6u);
    EXPECT_GT(gone_after_ms, 10000);
    EXPECT_LT(gone_after_ms, 20000);
    EXPECT_GT(static_cast<double>(during) / seconds, 9.0) << "the other screen kept its rate";
    EXPECT_LT(static_cast<double>(during) / seconds, 11.0) << "and no more than it";

    first_.Resume();
    EXPECT_TRUE(WaitForSessions(first_, 2, 20000)) << "a new session once the screen reads again";
    painting = false;
    painter.join();
}

// A refused URL (a bound port that never listens) fails every pass with the header text and is retried
// after each idle wait; nothing is sent to the other screen meanwhile.
TEST_F(DesktopPushEndpoint, ARefusedUrlIsRetriedAfterEachIdleWaitAndTheOtherScreenGetsNothing) {
    const suite_test::ClosedLoopbackPort closed;
    const QString refused = QString("rtsp://127.0.0.1:%1/").arg(closed.port());
    EXPECT_EQ(PushTargets({"TEACH1", refused, second_.Url()}), 1);
    PumpFor(1500);
    const std::vector<std::string> failures = Failures();
    EXPECT_GE(failures.size(), 5u);
    EXPECT_LE(failures.size(), 16u) << "one try per idle wait of 100 ms";
    for (const std::string& failure : failures) {
        EXPECT_EQ(failure, "Error occurred when opening output URL\n");
    }
    EXPECT_TRUE(second_.Sessions().isEmpty()) << "it sorts after the refused URL and is never reached";
}

// A listener that never answers fails the header after the deadline (shortened here), and the commands
// return meanwhile.
TEST_F(DesktopPushEndpoint, ASilentListenerFailsAfterTheDeadlineAndTheCommandsReturnWhileItIsPending) {
    streaming::TPushTarget::SetIoDeadlineMs(1500);
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    const QString url = QString("rtsp://127.0.0.1:%1/").arg(silent.serverPort());
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(PushTargets({"TEACH1", url}), 1);
    ASSERT_TRUE(PumpUntil([&] { return silent.hasPendingConnections(); }, 5000));
    EXPECT_EQ(PushTargets({"TEACH1", url}), 1);
    EXPECT_EQ(Command(SKYLO_CMD_PUSH_CLEAR), 1);
    EXPECT_LT(timer.elapsed(), 1000) << "nothing waits for the pending header";
    ASSERT_TRUE(PumpUntil([&] { return !Failures().empty(); }, 10000));
    EXPECT_GE(timer.elapsed(), 1500);
    EXPECT_EQ(Failures().front(), "Error occurred when opening output URL\n");
}

}  // namespace
}  // namespace streamfront
