// The live pusher behind Skylo's endpoint: QorRoom's live commands over the bus start, steer and stop a
// real recording (made with test capture workers), and the pusher's reports reach the fake QorRoom.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonObject>

#include "LiveEndpointFixture.h"

namespace streamfront {
namespace {

using streaming::TLivePusher;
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

}  // namespace
}  // namespace streamfront
