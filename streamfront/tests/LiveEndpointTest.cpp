// The live pusher behind Skylo's endpoint: QorRoom's live commands over the bus start, steer and stop a
// real recording (made with test capture workers), and the pusher's reports reach the fake QorRoom.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonObject>
#include <algorithm>

#include "LiveEndpointFixture.h"

namespace streamfront {
namespace {

using streaming::TLivePusher;
using suite_test::PumpUntil;
using testing::LiveEndpoint;

TEST_F(LiveEndpoint, QorRoomsLiveCommandsRecordALessonAndItsReportsReachQorRoom) {
    const QString start =
        QStringLiteral(R"({"liveStatus":"2","OsVer":"10","Url":"","Dir":"%1","Width":"320","Height":"240",)"
                       R"("Fps":"10","Gob":"9","Mic":"0","MicVol":"150","SysVol":"100"})")
            .arg(folder_.path());
    EXPECT_EQ(CopyBytes(SKYLO_COPY_LIVE_START, suite_test::Utf16Bytes(start)), 1);
    ASSERT_TRUE(WaitForResult("1", "OK", 15000));
    EXPECT_EQ(Command(SKYLO_CMD_QUERY_LIVE), 1);
    {
        std::lock_guard lock(factory_->log()->lock);
        EXPECT_EQ(factory_->log()->mic_names, (std::vector<std::string>{"CI Microphone"}));
        EXPECT_EQ(factory_->log()->mic_volumes, (std::vector<int>{100}));
    }

    const std::string volume = R"({"VolMic":40,"VolCap":70})";
    EXPECT_EQ(CopyBytes(SKYLO_COPY_LIVE_VOLUME, std::vector<std::uint8_t>(volume.begin(), volume.end())), 1);
    TLivePusher* pusher = factory_->log()->owner.load();
    ASSERT_NE(pusher, nullptr);
    EXPECT_EQ(pusher->CurrentMicVolume(), 40);
    EXPECT_EQ(pusher->CurrentSysVolume(), 70);

    suite_test::PumpFor(1500);
    EXPECT_EQ(CopyBytes(SKYLO_COPY_LIVE_STOP, {}), 1);
    ASSERT_TRUE(WaitForResult("0", "STOP", 15000));
    // Live again while the stopped pusher tears down, as the pusher's own rules say; not once it is gone.
    ASSERT_TRUE(streaming::testing::WaitUntilPusherGone(15000));
    EXPECT_EQ(Command(SKYLO_CMD_QUERY_LIVE), 0);
    EXPECT_TRUE(WaitForResult("0", "", 1000)) << "the endpoint's own stop result";

    const QStringList recordings = QDir(folder_.path()).entryList({"*.flv"}, QDir::Files);
    ASSERT_EQ(recordings.size(), 1);
    const QJsonObject probe = streaming::testing::Probe(folder_.filePath(recordings[0]));
    EXPECT_EQ(streaming::testing::StreamOfType(probe, "video")["codec_name"].toString(), "h264");
    EXPECT_EQ(streaming::testing::StreamOfType(probe, "video")["width"].toInt(), 320);
    EXPECT_EQ(streaming::testing::StreamOfType(probe, "audio")["codec_name"].toString(), "aac");
}

QString RecordingStart(const QString& folder) {
    return QStringLiteral(R"({"OsVer":"10","Url":"","Dir":"%1","Width":"320","Height":"240","Fps":"10",)"
                          R"("Gob":"9","Mic":"0","MicVol":"100","SysVol":"100"})")
        .arg(folder);
}

// The live results with that code and message.
int Count(const std::vector<QJsonObject>& results, const QString& code, const QString& message) {
    return static_cast<int>(std::ranges::count_if(results, [&](const QJsonObject& result) {
        return result["Type"] == "2" && result["Code"] == code && result["Msg"] == message;
    }));
}

// A teacher who stops and at once starts again: the stopped recording is still closing (its teardown
// takes a second) when the start arrives; the start is kept and goes live once the old one is gone.
TEST_F(LiveEndpoint, StartRightAfterAStopGoesLiveOnceTheStoppedRecordingHasEnded) {
    const std::vector<std::uint8_t> start = suite_test::Utf16Bytes(RecordingStart(folder_.path()));
    EXPECT_EQ(CopyBytes(SKYLO_COPY_LIVE_START, start), 1);
    ASSERT_TRUE(WaitForResult("1", "OK", 15000));
    suite_test::PumpFor(1000);
    EXPECT_EQ(CopyBytes(SKYLO_COPY_LIVE_STOP, {}), 1);
    suite_test::PumpFor(200);
    ASSERT_TRUE(TLivePusher::Exists()) << "the stopped recording is still closing";

    EXPECT_EQ(CopyBytes(SKYLO_COPY_LIVE_START, start), 1);
    EXPECT_EQ(Command(SKYLO_CMD_QUERY_LIVE), 1) << "the start is on its way";
    // Kelvane moves a start that is on its way to another display.
    EXPECT_EQ(CopyBytes(SKYLO_COPY_LIVE_DEVICE, suite_test::Utf16Bytes("TEACH2")), 0);
    ASSERT_TRUE(PumpUntil([&] { return factory_->log()->screens_built.load() == 2; }, 15000));
    ASSERT_TRUE(PumpUntil([&] { return Count(Results(), "1", "OK") == 2; }, 15000))
        << "the second start goes live";
    {
        std::lock_guard lock(factory_->log()->lock);
        EXPECT_EQ(factory_->log()->screen_devices, (std::vector<std::string>{"", "TEACH2"}));
    }
    suite_test::PumpFor(1000);
    EXPECT_EQ(CopyBytes(SKYLO_COPY_LIVE_STOP, {}), 1);
    ASSERT_TRUE(streaming::testing::WaitUntilPusherGone(15000));

    const QStringList recordings = QDir(folder_.path()).entryList({"*.flv"}, QDir::Files);
    ASSERT_EQ(recordings.size(), 2);
    for (const QString& recording : recordings) {
        const QJsonObject probe = streaming::testing::Probe(folder_.filePath(recording));
        EXPECT_EQ(streaming::testing::StreamOfType(probe, "video")["codec_name"].toString(), "h264")
            << recording.toStdString();
    }
}

// A stop that follows such a start drops it: nothing starts once the old recording has ended.
TEST_F(LiveEndpoint, StopAfterAStartThatWaitsForTheStoppedRecordingDropsThatStart) {
    const std::vector<std::uint8_t> start = suite_test::Utf16Bytes(RecordingStart(folder_.path()));
    EXPECT_EQ(CopyBytes(SKYLO_COPY_LIVE_START, start), 1);
    ASSERT_TRUE(WaitForResult("1", "OK", 15000));
    EXPECT_EQ(CopyBytes(SKYLO_COPY_LIVE_STOP, {}), 1);
    EXPECT_EQ(CopyBytes(SKYLO_COPY_LIVE_START, start), 1);
    EXPECT_EQ(CopyBytes(SKYLO_COPY_LIVE_STOP, {}), 1);
    ASSERT_TRUE(streaming::testing::WaitUntilPusherGone(15000));
    suite_test::PumpFor(500);
    EXPECT_FALSE(TLivePusher::Exists());
    EXPECT_EQ(factory_->log()->screens_built.load(), 1);
    EXPECT_EQ(Command(SKYLO_CMD_QUERY_LIVE), 0);
}

// A pusher that ends by itself on a microphone it cannot open tears down the same way: a start in that
// second is tried once it is gone, and its own failure reaches QorRoom.
TEST_F(LiveEndpoint, StartWhileAFailedRecordingEndsIsTriedOnceItHasEnded) {
    streaming::testing::WorkerPlan plan;
    plan.mic_fails = true;
    factory_ = std::make_shared<streaming::testing::TestWorkerFactory>(plan);
    TLivePusher::SetWorkerFactory(factory_);
    const std::vector<std::uint8_t> start = suite_test::Utf16Bytes(RecordingStart(folder_.path()));
    const auto failures = [&] {
        return Count(Results(), "-2", QString::fromStdString(plan.mic_failure_text));
    };
    EXPECT_EQ(CopyBytes(SKYLO_COPY_LIVE_START, start), 1);
    ASSERT_TRUE(PumpUntil([&] { return failures() == 1; }, 15000));
    ASSERT_TRUE(TLivePusher::Exists()) << "the failed recording is still tearing down";
    EXPECT_EQ(CopyBytes(SKYLO_COPY_LIVE_START, start), 1);
    ASSERT_TRUE(PumpUntil([&] { return failures() == 2; }, 15000)) << "the start was tried";
    ASSERT_TRUE(streaming::testing::WaitUntilPusherGone(15000));
    EXPECT_EQ(factory_->log()->screens_built.load(), 2);
}

}  // namespace
}  // namespace streamfront
