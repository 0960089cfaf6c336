// Skylo's live commands with the real capture workers: the teaching monitors' pictures, the microphone of
// the list and the system sound of a private sound server carrying a tone, recorded through the endpoint
// exactly as QorRoom asks for it.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cstdlib>

#include "LiveEndpointFixture.h"
#include "RecordingChecks.h"
#include "TonePlayer.h"
#include "platform/capture/tests/TestWindows.h"
#include "streaming/CaptureWorkerFactory.h"
#include "streaming/DxgiCapture.h"

namespace streamfront {
namespace {

using platform::capture::testing::SolidWindow;
using streaming::TLivePusher;

constexpr std::uint32_t kLight = 0xF0F0F0;
constexpr std::uint32_t kDark = 0x101010;

class LiveCaptureEndpoint : public testing::LiveEndpoint {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs the headless X session";
        }
        LiveEndpoint::SetUp();
        // The real displays and the real workers, as Skylo runs.
        platform::displays::SetBackend(nullptr);
        TLivePusher::SetWorkerFactory(streaming::MakeCaptureWorkerFactory());
        teach1_ = std::make_unique<SolidWindow>(platform::capture::Area{0, 0, 1600, 1080}, kLight);
        teach2_ = std::make_unique<SolidWindow>(platform::capture::Area{1600, 0, 1600, 1080}, kDark);
        tone_ = std::make_unique<streaming::testing::TonePlayer>("test_sink");
        ASSERT_TRUE(tone_->IsRunning());
    }
    void TearDown() override {
        LiveEndpoint::TearDown();
        std::lock_guard lock(streaming::CaptureLock);
        streaming::DxgiCapture.reset();
    }

    std::optional<platform::bus::LRESULT> StartLive(const QString& os_version, const QString& mic) {
        const QString start =
            QStringLiteral(R"({"OsVer":"%1","Url":"","Dir":"%2","Width":"1280","Height":"720","Fps":"10",)"
                           R"("Gob":"9","Mic":"%3","MicVol":"100","SysVol":"100"})")
                .arg(os_version, folder_.path(), mic);
        return CopyBytes(SKYLO_COPY_LIVE_START, suite_test::Utf16Bytes(start));
    }
    // Stops the lesson and returns its one recording.
    QString StopAndTakeRecording() {
        EXPECT_EQ(CopyBytes(SKYLO_COPY_LIVE_STOP, {}), 1);
        EXPECT_TRUE(streaming::testing::WaitUntilPusherGone(30000));
        const QStringList recordings = QDir(folder_.path()).entryList({"*.flv"}, QDir::Files);
        EXPECT_EQ(recordings.size(), 1);
        if (recordings.isEmpty()) {
            return {};
        }
        EXPECT_TRUE(QRegularExpression(R"(^\d{4}_\d{2}_\d{2}_\d{2}_\d{2}(_\d+)?\.flv$)")
                        .match(recordings[0])
                        .hasMatch())
            << recordings[0].toStdString();
        return folder_.filePath(recordings[0]);
    }

    std::unique_ptr<SolidWindow> teach1_;
    std::unique_ptr<SolidWindow> teach2_;
    std::unique_ptr<streaming::testing::TonePlayer> tone_;
};

TEST_F(LiveCaptureEndpoint, LessonRecordsTheScreenAndTheSoundAndFollowsTheDevice) {
    EXPECT_EQ(StartLive("10", "0"), 1);
    ASSERT_TRUE(WaitForResult("1", "OK", 20000));
    suite_test::PumpFor(5000);
    // The device name travels as UTF-16 text; the endpoint replies 0 to it.
    EXPECT_EQ(CopyBytes(SKYLO_COPY_LIVE_DEVICE, suite_test::Utf16Bytes("TEACH2")), 0);
    suite_test::PumpFor(5000);
    const QString path = StopAndTakeRecording();
    ASSERT_FALSE(path.isEmpty());

    const QJsonObject probe = streaming::testing::Probe(path);
    const QJsonObject video = streaming::testing::StreamOfType(probe, "video");
    EXPECT_EQ(video["codec_name"].toString(), "h264");
    EXPECT_EQ(video["width"].toInt(), 1280);
    EXPECT_EQ(video["height"].toInt(), 720);
    EXPECT_EQ(streaming::testing::StreamOfType(probe, "audio")["codec_name"].toString(), "aac");
    EXPECT_NEAR(probe["format"].toObject()["duration"].toString().toDouble(), 10.0, 1.0);
    EXPECT_GT(streaming::testing::MeanVolume(path), -50.0) << "the tone is heard, not silence";
    const streaming::testing::PictureLuma first = streaming::testing::LumaOfPicture(path, {"-ss", "1"});
    EXPECT_GT(first.left, 180) << "TEACH1's colour first";
    EXPECT_GT(first.right, 180);
    const streaming::testing::PictureLuma last = streaming::testing::LumaOfPicture(path, {"-sseof", "-1"});
    EXPECT_LT(last.left, 60) << "TEACH2's colour after the device change";
    EXPECT_LT(last.right, 60);
}

TEST_F(LiveCaptureEndpoint, OldSystemVersionRecordsThroughTheScreenRecorder) {
    EXPECT_EQ(StartLive("6.1", "0"), 1);
    ASSERT_TRUE(WaitForResult("1", "OK", 20000));
    suite_test::PumpFor(3000);
    const QString path = StopAndTakeRecording();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(streaming::testing::StreamOfType(streaming::testing::Probe(path), "video")["width"].toInt(),
              1280);
    // The whole screen: TEACH1 light on the left, TEACH2 dark on the right.
    const streaming::testing::PictureLuma picture = streaming::testing::LumaOfPicture(path, {"-ss", "1"});
    EXPECT_GT(picture.left, 180);
    EXPECT_LT(picture.right, 60);
}

}  // namespace
}  // namespace streamfront
