// Recordings of the real session: the screen of the teaching monitors and the sound of a private sound
// server carrying a tone, through the pusher with the real capture workers, checked with ffprobe/ffmpeg.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "FlashBeep.h"
#include "PulseTestServer.h"
#include "RecordingChecks.h"
#include "TonePlayer.h"
#include "platform/capture/tests/TestWindows.h"
#include "streaming/CaptureWorkerFactory.h"
#include "streaming/DxgiCapture.h"
#include "streaming/LivePusher.h"
#include "support/LiveTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

namespace streaming::testing {
namespace {

using platform::capture::testing::SolidWindow;

constexpr std::uint32_t kLight = 0xF0F0F0;
constexpr std::uint32_t kDark = 0x101010;

class LiveCaptureRecordingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs the headless X session";
        }
        ASSERT_TRUE(folder_.isValid());
        teach1_ = std::make_unique<SolidWindow>(platform::capture::Area{0, 0, 1600, 1080}, kLight);
        teach2_ = std::make_unique<SolidWindow>(platform::capture::Area{1600, 0, 1600, 1080}, kDark);
        server_ = std::make_unique<suite_test::PulseTestServer>(std::vector<std::string>{"CI Microphone"});
        ASSERT_TRUE(server_->IsRunning()) << server_->Error();
        tone_ = std::make_unique<TonePlayer>("test_sink");
        ASSERT_TRUE(tone_->IsRunning());
        TLivePusher::SetWorkerFactory(MakeCaptureWorkerFactory());
    }
    void TearDown() override {
        TLivePusher::Stop();
        EXPECT_TRUE(WaitUntilPusherGone(30000));
        TLivePusher::SetWorkerFactory(nullptr);
        std::lock_guard lock(CaptureLock);
        DxgiCapture.reset();
    }

    std::shared_ptr<ReportLog> Start(float os_version, const std::string& mic_name, const QString& path,
                                     int width = 1280, int height = 720, int fps = 10) {
        auto log = std::make_shared<ReportLog>();
        TLivePusher::Start(os_version, "", "", path.toStdString(), width, height, fps, 9, mic_name, 100, 100,
                           log);
        return log;
    }
    void RecordFor(const ReportLog& log, int ms) {
        ASSERT_TRUE(PumpUntil([&] { return !log.reports().empty(); }, 20000));
        ASSERT_EQ(log.reports().front(), (Report{1, "OK"}));
        PumpFor(ms);
        TLivePusher::Stop();
        ASSERT_TRUE(WaitUntilPusherGone(30000));
        EXPECT_EQ(log.reports(), (std::vector<Report>{{1, "OK"}, {0, "STOP"}}));
    }

    QTemporaryDir folder_;
    std::unique_ptr<SolidWindow> teach1_;
    std::unique_ptr<SolidWindow> teach2_;
    std::unique_ptr<suite_test::PulseTestServer> server_;
    std::unique_ptr<TonePlayer> tone_;
};

TEST_F(LiveCaptureRecordingTest, RecordsTheDisplayItIsToldWithMicrophoneAndSystemSound) {
    const QString path = folder_.filePath("lesson.flv");
    auto log = Start(10.0f, "CI Microphone", path);
    ASSERT_TRUE(PumpUntil([&] { return !log->reports().empty(); }, 20000));
    PumpFor(5000);
    EXPECT_EQ(TLivePusher::SetDevice("TEACH2"), 0);
    RecordFor(*log, 5000);

    const QJsonObject probe = Probe(path);
    const QJsonObject video = StreamOfType(probe, "video");
    const QJsonObject audio = StreamOfType(probe, "audio");
    EXPECT_EQ(video["codec_name"].toString(), "h264");
    EXPECT_EQ(video["width"].toInt(), 1280);
    EXPECT_EQ(video["height"].toInt(), 720);
    EXPECT_EQ(audio["codec_name"].toString(), "aac");
    EXPECT_NEAR(probe["format"].toObject()["duration"].toString().toDouble(), 10.0, 1.0);
    EXPECT_GT(MeanVolume(path), -50.0) << "the tone is heard";

    const PictureLuma first = LumaOfPicture(path, {"-ss", "1"});
    EXPECT_GT(first.left, 180) << "TEACH1 first";
    EXPECT_GT(first.right, 180);
    const PictureLuma last = LumaOfPicture(path, {"-sseof", "-1"});
    EXPECT_LT(last.left, 60) << "TEACH2 after SetDevice";
    EXPECT_LT(last.right, 60);
}

// Mean luma of every video frame, in decoding order (no B-frames: the order of the time stamps).
std::vector<double> FrameLumas(const QString& path) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", path, "-an", "-fps_mode", "passthrough", "-vf",
                            "scale=1:1,format=gray", "-f", "rawvideo", "-"});
    std::vector<double> lumas;
    if (ffmpeg.waitForFinished(60000)) {
        for (const char byte : ffmpeg.readAllStandardOutput()) {
            lumas.push_back(static_cast<unsigned char>(byte));
        }
    }
    return lumas;
}

std::vector<double> VideoTimes(const QString& path) {
    std::vector<double> times;
    for (const QJsonObject& packet : PacketsOfType(Probe(path, true), "video")) {
        times.push_back(packet["pts_time"].toString().toDouble());
    }
    return times;
}

// Picture and sound in step: the flash of every second within a frame interval plus 50 ms of its beep. The
// binary runs alone (SERIAL); 20 ms sound fragments keep the sound's latency from growing with the load.
TEST_F(LiveCaptureRecordingTest, EveryFlashIsRecordedWithinAFrameOfItsBeep) {
    const struct {
        int width;
        int height;
        int fps;
    } cases[] = {{1600, 1080, 10}, {1280, 720, 10}, {1600, 1080, 25}, {1280, 720, 25}};
    tone_.reset();  // only the beeps sound
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + "@" +
                                 std::to_string(c.fps);
        SCOPED_TRACE(name);
        teach1_->SetColour(kDark);
        const QString path = folder_.filePath(QString::fromStdString(name) + ".flv");
        {
            FlashBeep flashes(*teach1_, kDark, kLight);
            ASSERT_TRUE(flashes.Started());
            auto log = Start(10.0f, "CI Microphone", path, c.width, c.height, c.fps);
            RecordFor(*log, 10000);
        }
        // As a player hears it: the AAC priming samples included, FLV carries no note to skip them.
        const DecodedAudio audio = DecodeAudio(path.toStdString());
        ASSERT_GT(audio.sample_rate, 0);
        const double audio_end = static_cast<double>(audio.samples.size()) / audio.sample_rate;
        const std::vector<double> beeps = BeepOnsets(audio.samples, audio.sample_rate);
        const std::vector<double> flashes = FlashOnsets(VideoTimes(path), FrameLumas(path));
        EXPECT_GE(flashes.size(), 8u);
        EXPECT_GE(beeps.size(), 8u);
        const double tolerance = 1.0 / c.fps + 0.05;
        for (const double flash : flashes) {
            if (flash > audio_end - 0.25) {
                continue;  // its beep may be cut off by the end of the sound
            }
            double nearest = 1e9;
            for (const double beep : beeps) {
                nearest = std::fabs(beep - flash) < std::fabs(nearest) ? beep - flash : nearest;
            }
            EXPECT_LE(std::fabs(nearest), tolerance) << "flash at " << flash << " s, beep " << nearest << " s off";
        }
    }
}

TEST_F(LiveCaptureRecordingTest, BelowWindows81TheWholeScreenIsRecorded) {
    const QString path = folder_.filePath("old-system.flv");
    auto log = Start(6.1f, "CI Microphone", path);
    RecordFor(*log, 3000);

    const QJsonObject video = StreamOfType(Probe(path), "video");
    EXPECT_EQ(video["codec_name"].toString(), "h264");
    EXPECT_EQ(video["width"].toInt(), 1280);
    const PictureLuma picture = LumaOfPicture(path, {"-ss", "1"});
    EXPECT_GT(picture.left, 180) << "TEACH1 on the left";
    EXPECT_LT(picture.right, 60) << "TEACH2 on the right";
}

TEST_F(LiveCaptureRecordingTest, UnknownMicrophoneIsReportedOnceAndThePusherEnds) {
    auto log = Start(10.0f, "Unknown Microphone", folder_.filePath("never.flv"));
    ASSERT_TRUE(WaitUntilPusherGone(30000));
    ASSERT_EQ(log->reports().size(), 1u);
    const Report report = log->reports().front();
    EXPECT_EQ(report.code, -2);
    EXPECT_EQ(report.message.rfind("Couldn't open input audio stream: ", 0), 0u) << report.message;
    EXPECT_TRUE(report.message.ends_with(" audio=Unknown Microphone")) << report.message;
}

}  // namespace
}  // namespace streaming::testing
