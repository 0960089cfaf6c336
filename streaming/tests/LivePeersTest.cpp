// Live pushes to real peers on 127.0.0.1: nginx with its RTMP module, and ffmpeg listening for HTTP-FLV
// and RTSP; URL schemes; a server that goes away mid-run; an output that gets no pictures.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <functional>
#include <thread>

#include "TrailerWatch.h"
#include "support/LiveFixture.h"

namespace streaming::testing {
namespace {

class LivePeersTest : public LiveFixture {
  protected:
    // Polls without handling the main thread's events, so the pusher's reports wait meanwhile.
    static bool WaitWithoutEvents(const std::function<bool()>& done, int timeout_ms) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > timeout_ms) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    QString Folder() const { return folder_.path(); }
    std::size_t AudioPackets(const QString& path) { return PacketsOfType(Probe(path, true), "audio").size(); }
};

TEST_F(LivePeersTest, LiveToNginxRtmpAndRecordingCarryTheSameAudio) {
    NginxRtmp nginx(Folder());
    ASSERT_TRUE(nginx.Start(FreeLoopbackPort()));
    const QString recording = QString::fromStdString(PathIn("lesson.flv"));
    auto log = StartPusher({.url = nginx.Url("room").toStdString(), .record_path = recording.toStdString()});
    ASSERT_TRUE(WaitForReports(*log, 1, 15000));
    EXPECT_EQ(log->reports()[0], (Report{1, "OK"}));
    PumpFor(3000);
    TLivePusher::Stop();
    ASSERT_TRUE(WaitUntilPusherGone(15000));
    PumpFor(500);
    nginx.Kill();

    const QString arrived = nginx.RecordFolder() + "/room.flv";
    const QJsonObject probe = Probe(arrived, true);
    EXPECT_EQ(StreamOfType(probe, "video")["codec_name"].toString(), "h264");
    EXPECT_EQ(StreamOfType(probe, "audio")["codec_name"].toString(), "aac");
    const std::size_t arrived_audio = PacketsOfType(probe, "audio").size();
    EXPECT_GT(arrived_audio, 100u);
    EXPECT_EQ(arrived_audio, AudioPackets(recording)) << "every audio packet went to both outputs";
}

TEST_F(LivePeersTest, HttpFlvAndRtspReachFfmpegListeners) {
    const struct {
        const char* scheme;
        QStringList listen_options;
        const char* path;
    } cases[] = {
        {"http", {"-listen", "1", "-f", "flv"}, "/live.flv"},
        {"rtsp", {"-rtsp_flags", "listen"}, "/live"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scheme);
        const int port = FreeLoopbackPort();
        const QString url = QStringLiteral("%1://127.0.0.1:%2%3").arg(c.scheme).arg(port).arg(c.path);
        const QString arrived = Folder() + "/arrived-" + c.scheme + ".mkv";
        Peer receiver;
        QStringList arguments{"-hide_banner", "-nostdin", "-y"};
        arguments << c.listen_options << "-i" << url << "-c"
                  << "copy" << arrived;
        ASSERT_TRUE(receiver.Start("ffmpeg", arguments));
        // The listener needs a moment before it accepts; early cycles fail and are retried.
        auto log = StartPusher({.url = url.toStdString()});
        ASSERT_TRUE(PumpUntil([&] { return log->count_of(1) > 0; }, 30000))
            << receiver.Output().toStdString();
        PumpFor(3000);
        TLivePusher::Stop();
        ASSERT_TRUE(WaitUntilPusherGone(15000));
        EXPECT_TRUE(receiver.WaitForEnd(15000));
        receiver.Kill();
        const QJsonObject probe = Probe(arrived);
        EXPECT_EQ(StreamOfType(probe, "video")["codec_name"].toString(), "h264");
        EXPECT_EQ(StreamOfType(probe, "audio")["codec_name"].toString(), "aac");
        EXPECT_GT(probe["format"]["duration"].toString().toDouble(), 1.5);
    }
}

TEST_F(LivePeersTest, TheUrlSchemeChoosesTheContainer) {
    const ClosedLoopbackPort closed;
    ASSERT_NE(closed.port(), 0);
    const std::string port = std::to_string(closed.port());
    const std::string flv_open_failed = "打开流媒体服务器超时，请稍后再试: ";
    const struct {
        std::string url;
        std::string message;  // FLV opens the URL first, RTSP connects in its header
    } cases[] = {
        {"rtmp://127.0.0.1:" + port + "/live/a", flv_open_failed + "rtmp://127.0.0.1:" + port + "/live/a"},
        {"http://127.0.0.1:" + port + "/a.flv", flv_open_failed + "http://127.0.0.1:" + port + "/a.flv"},
        {"https://127.0.0.1:" + port + "/a.flv", flv_open_failed + "https://127.0.0.1:" + port + "/a.flv"},
        {"rtsp://127.0.0.1:" + port + "/a", "Error occurred when opening output URL\n"},
        {"RTMP://127.0.0.1:" + port + "/live/a", "连接流媒体服务器超时，请稍后再试。"},
        {"ftp://127.0.0.1:" + port + "/a.flv", "连接流媒体服务器超时，请稍后再试。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto log = StartPusher({.url = c.url});
        ASSERT_TRUE(WaitForReports(*log, 1, 15000));
        TLivePusher::Stop();
        ASSERT_TRUE(WaitUntilPusherGone(15000));
        EXPECT_EQ(log->reports()[0], (Report{-1, c.message}));
    }
}

TEST_F(LivePeersTest, AServerThatGoesAwayStopsTheCycleKeepsTheRecordingAndTheNextCycleRecordsBeside) {
    const int port = FreeLoopbackPort();
    auto nginx = std::make_unique<NginxRtmp>(Folder());
    ASSERT_TRUE(nginx->Start(port));
    const QString recording = QString::fromStdString(PathIn("2024_03_01_09_30.flv"));
    auto log = StartPusher({.url = nginx->Url("room").toStdString(), .record_path = recording.toStdString()});
    ASSERT_TRUE(WaitForReports(*log, 1, 15000));
    PumpFor(2500);

    nginx->Kill();
    ASSERT_TRUE(PumpUntil([&] { return log->count_of(0) == 1; }, 15000));
    const qint64 size_when_stopped = QFileInfo(recording).size();
    // The watch reacts to the output's 3 itself; the screen worker notices it at its own next pass.
    ASSERT_TRUE(PumpUntil(
        [&] {
            std::lock_guard lock(factory_->log()->lock);
            return !factory_->log()->last_output_states.empty();
        },
        5000));
    {
        std::lock_guard lock(factory_->log()->lock);
        EXPECT_EQ(factory_->log()->last_output_states[0], kLiveStopped) << "a failed write";
    }
    ASSERT_TRUE(PumpUntil([&] { return log->count_of(-1) >= 2; }, 20000))
        << "-1 for every cycle while it is away";

    const QJsonObject probe = Probe(recording, true);
    EXPECT_GT(PacketsOfType(probe, "video").size(), 15u) << "readable to its last packet";
    EXPECT_GE(QFileInfo(recording).size(), size_when_stopped) << "never truncated";
    EXPECT_EQ(ReadFlvMetadata(recording).duration, 0) << "no trailer after a failed write";

    nginx = std::make_unique<NginxRtmp>(Folder() + "/second");
    ASSERT_TRUE(nginx->Start(port));
    const int ok_before = log->count_of(1);
    ASSERT_TRUE(PumpUntil([&] { return log->count_of(1) > ok_before; }, 20000));
    PumpFor(1500);
    TLivePusher::Stop();
    ASSERT_TRUE(WaitUntilPusherGone(15000));
    const QString next = QString::fromStdString(PathIn("2024_03_01_09_30_1.flv"));
    EXPECT_EQ(StreamOfType(Probe(next), "video")["codec_name"].toString(), "h264");
    EXPECT_GE(QFileInfo(recording).size(), size_when_stopped);
    for (const Report& report : log->reports()) {
        EXPECT_TRUE(report.code == 1 || report.code == 0 || report.code == -1) << report.code;
    }
}

TEST_F(LivePeersTest, NoPictureForTenSecondsEndsTheOutputByItselfWithBothTrailers) {
    WorkerPlan plan;
    plan.pictures_for_ms = 1000;
    InstallFactory(plan);
    // The output takes the newest picture and drops the older ones, so no queued backlog outlasts the last.
    NginxRtmp nginx(Folder());
    ASSERT_TRUE(nginx.Start(FreeLoopbackPort()));
    const QString recording = QString::fromStdString(PathIn("lesson.flv"));
    auto log = StartPusher({.url = nginx.Url("room").toStdString(),
                            .record_path = recording.toStdString(),
                            .width = 1280,
                            .height = 720});
    ASSERT_TRUE(WaitForReports(*log, 1, 15000));
    QElapsedTimer starving;
    starving.start();
    const TrailerWatch trailers(factory_->log()->owner.load());
    // Without handling events: the pusher's "STOP" waits for the main thread, and with it the teardown that
    // would write 3 over the output's state, until both trailers have been seen.
    ASSERT_TRUE(WaitWithoutEvents([&] { return trailers.States().size() >= 2; }, 25000));
    EXPECT_GT(starving.elapsed(), 1000 + 9500) << "about 10 s without a picture";
    EXPECT_EQ(trailers.States(), (std::vector<std::int32_t>{kLiveEnded, kLiveEnded}))
        << "live first, then the recording, both written after the output ended by itself";
    ASSERT_TRUE(PumpUntil([&] { return log->count_of(0) == 1; }, 15000));
    TLivePusher::Stop();
    ASSERT_TRUE(WaitUntilPusherGone(15000));
    EXPECT_GT(ReadFlvMetadata(recording).duration, 0) << "the recording's trailer";
    PumpFor(500);
    nginx.Kill();
    const QJsonObject arrived = Probe(nginx.RecordFolder() + "/room.flv");
    EXPECT_EQ(StreamOfType(arrived, "video")["codec_name"].toString(), "h264");
}

}  // namespace
}  // namespace streaming::testing
