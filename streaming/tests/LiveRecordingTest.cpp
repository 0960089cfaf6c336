// Recordings made with the test workers (moving pictures, a 440 Hz microphone tone), read back by ffprobe
// and by FFmpeg's decoders.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <cmath>

#include "support/LiveFixture.h"

namespace streaming::testing {
namespace {

class LiveRecordingTest : public LiveFixture {
  protected:
    // Records for run_ms after "OK" and stops; returns the time from "OK" to Stop in seconds.
    double RecordFor(const StartRequest& request, int run_ms, const std::function<void(int)>& at_ms = {}) {
        auto log = StartPusher(request);
        EXPECT_TRUE(WaitForReports(*log, 1, 15000));
        QElapsedTimer timer;
        timer.start();
        if (at_ms) {
            at_ms(static_cast<int>(timer.elapsed()));
        }
        PumpUntil([&] { return timer.elapsed() >= run_ms; }, run_ms + 1000);
        TLivePusher::Stop();
        const double run_s = static_cast<double>(timer.elapsed()) / 1000.0;
        EXPECT_TRUE(WaitUntilPusherGone(15000));
        EXPECT_EQ(log->reports(), (std::vector<Report>{{1, "OK"}, {0, "STOP"}}));
        return run_s;
    }
};

TEST_F(LiveRecordingTest, RecordingOnlyGivesH264AtTheSizeAndRateWithKeyFramesAndMonoAac) {
    const QString path = QString::fromStdString(PathIn("lesson.flv"));
    const int gop = 9;
    const double run_s =
        RecordFor({.record_path = path.toStdString(), .width = 640, .height = 360, .gop = gop}, 4000);

    const QJsonObject probe = Probe(path, true);
    EXPECT_EQ(probe["format"]["format_name"].toString(), "flv");
    EXPECT_NEAR(probe["format"]["duration"].toString().toDouble(), run_s, 0.5);

    const QJsonObject video = StreamOfType(probe, "video");
    EXPECT_EQ(video["codec_name"].toString(), "h264");
    EXPECT_EQ(video["width"].toInt(), 640);
    EXPECT_EQ(video["height"].toInt(), 360);
    EXPECT_EQ(video["r_frame_rate"].toString(), "10/1");
    const std::vector<QJsonObject> video_packets = PacketsOfType(probe, "video");
    ASSERT_GT(video_packets.size(), 30u);
    int since_key = gop;
    for (std::size_t i = 0; i < video_packets.size(); ++i) {
        since_key = video_packets[i]["flags"].toString().startsWith('K') ? 0 : since_key + 1;
        ASSERT_LT(since_key, gop) << "no key frame within " << gop << " frames at packet " << i;
        if (i > 0) {
            EXPECT_EQ(video_packets[i]["pts"].toInt() - video_packets[i - 1]["pts"].toInt(), 100) << "10 fps";
        }
    }

    const QJsonObject audio = StreamOfType(probe, "audio");
    EXPECT_EQ(audio["codec_name"].toString(), "aac");
    EXPECT_EQ(audio["channels"].toInt(), 1);
    EXPECT_EQ(audio["sample_rate"].toString(), "44100");
    const double audio_s = static_cast<double>(PacketsOfType(probe, "audio").size()) * 1024.0 / 44100.0;
    EXPECT_NEAR(audio_s, run_s, 0.5);

    const FlvMetadata metadata = ReadFlvMetadata(path);
    EXPECT_GT(metadata.duration, 0) << "the trailer fills in the duration";
    EXPECT_EQ(metadata.file_size, static_cast<double>(QFileInfo(path).size()));

    const DecodedAudio decoded = DecodeAudio(path.toStdString());
    EXPECT_GT(RmsBetween(decoded, 1.0, 3.0), 0.05) << "the microphone tone is heard";
}

TEST_F(LiveRecordingTest, AnUnsetDecoderTimeBaseCountsAsOneOverTheSampleRate) {
    WorkerPlan plan;
    plan.unset_time_base = true;
    InstallFactory(plan);
    const QString path = QString::fromStdString(PathIn("lesson.flv"));
    const double run_s = RecordFor({.record_path = path.toStdString()}, 2500);
    const QJsonObject probe = Probe(path, true);
    const double audio_s = static_cast<double>(PacketsOfType(probe, "audio").size()) * 1024.0 / 44100.0;
    EXPECT_NEAR(audio_s, run_s, 0.5);
}

TEST_F(LiveRecordingTest, ATakenNameIsNeverTruncatedAndTheNextFreeSuffixIsUsed) {
    const QString path = QString::fromStdString(PathIn("2024_03_01_09_30.flv"));
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the lesson recorded so far");
    }
    RecordFor({.record_path = path.toStdString()}, 1500);
    RecordFor({.record_path = path.toStdString()}, 1500);

    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("the lesson recorded so far"));
    for (const char* name : {"2024_03_01_09_30_1.flv", "2024_03_01_09_30_2.flv"}) {
        SCOPED_TRACE(name);
        const QJsonObject probe = Probe(QString::fromStdString(PathIn(name)));
        EXPECT_EQ(StreamOfType(probe, "video")["codec_name"].toString(), "h264");
    }
}

TEST_F(LiveRecordingTest, RecordingsThatCannotBeCreatedFailEveryCycleAndWriteNowhereElse) {
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    const std::string tcp_dir = "tcp://127.0.0.1:" + std::to_string(listener.serverPort());
    const std::string cases[] = {
        PathIn("lesson.nofmt"),          // no format by that extension
        PathIn("no-such-folder/a.flv"),  // folder missing
        "pipe:/2024_03_01_09_30.flv",    // a "Dir" naming another protocol
        tcp_dir + "/2024_03_01_09_30.flv",
        PathIn("frames.jpg"),  // a format that would open its own files
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        auto log = StartPusher({.record_path = path});
        ASSERT_TRUE(WaitForReports(*log, 1, 15000));
        TLivePusher::Stop();
        ASSERT_TRUE(WaitUntilPusherGone(15000));
        EXPECT_EQ(log->reports()[0], (Report{-1, "创建输出文件失败。"}));
    }
    PumpFor(100);
    EXPECT_FALSE(listener.hasPendingConnections());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(PathIn("frames.jpg"))));
}

// A cycle that ends before its first media packet leaves no header-only file, one per restart; the next
// good recording takes the name and is whole.
TEST_F(LiveRecordingTest, FailingCyclesLeaveNoEmptyFileAndTheNextRecordingIsWhole) {
    WorkerPlan failing_mic;
    failing_mic.mic_fails = true;
    WorkerPlan screen_ends;
    screen_ends.screen_ends_after_ms = 0;
    screen_ends.pictures_for_ms = 0;
    const struct {
        const char* name;
        WorkerPlan plan;
        std::size_t reports;
    } cases[] = {{"microphone fails", failing_mic, 1}, {"screen ends at once", screen_ends, 4}};
    const QString path = QString::fromStdString(PathIn("lesson.flv"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InstallFactory(c.plan);
        auto log = StartPusher({.record_path = path.toStdString()});
        ASSERT_TRUE(WaitForReports(*log, c.reports, 20000));
        TLivePusher::Stop();
        ASSERT_TRUE(WaitUntilPusherGone(15000));
        EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{});
    }
    InstallFactory(WorkerPlan{});
    auto log = StartPusher({.record_path = path.toStdString()});
    ASSERT_TRUE(WaitForReports(*log, 1, 15000));
    PumpFor(2000);
    TLivePusher::Stop();
    ASSERT_TRUE(WaitUntilPusherGone(15000));
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{"lesson.flv"});
    EXPECT_GT(ReadFlvMetadata(path).duration, 1.5) << "the trailer was written";
    EXPECT_EQ(StreamOfType(Probe(path), "video")["codec_name"].toString(), "h264");
}

TEST_F(LiveRecordingTest, LoweringTheMicrophoneVolumeRebuildsTheMixerAndDropsTheLevelBySixDecibels) {
    const QString path = QString::fromStdString(PathIn("lesson.flv"));
    auto log = StartPusher({.record_path = path.toStdString()});
    ASSERT_TRUE(WaitForReports(*log, 1, 15000));
    PumpFor(2500);
    TLivePusher::SetMicVolume(50);
    PumpFor(3000);
    TLivePusher::Stop();
    ASSERT_TRUE(WaitUntilPusherGone(15000));

    const DecodedAudio audio = DecodeAudio(path.toStdString());
    ASSERT_EQ(audio.sample_rate, 44100);
    // The change lands within about a second of the call (2.5 s into the recording).
    const double before = RmsBetween(audio, 0.5, 2.3);
    const double after = RmsBetween(audio, 3.8, 5.3);
    ASSERT_GT(before, 0.01);
    EXPECT_NEAR(20.0 * std::log10(after / before), -6.02, 1.0);
}

}  // namespace
}  // namespace streaming::testing
