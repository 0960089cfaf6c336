// The live pusher behind Skylo's endpoint: QorRoom's live commands over the bus start, steer and stop a
// real recording (made with test capture workers), and the pusher's reports reach the fake QorRoom.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <chrono>
#include <optional>
#include <thread>

#include "BusTestSupport.h"
#include "FakeEngines.h"
#include "LiveTestSupport.h"
#include "PulseTestServer.h"
#include "TestWorkers.h"
#include "platform/bus/QtBus.h"
#include "platform/displays/FakeDisplays.h"
#include "streamfront/SkyloCommands.h"
#include "streamfront/SkyloForm.h"
#include "streaming/LivePusher.h"

namespace streamfront {
namespace {

using platform::bus::LRESULT;
using streaming::TLivePusher;
using streaming::testing::PumpUntil;

constexpr int kClientTimeoutMs = 3000;

class LiveEndpoint : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pulse_.IsRunning()) << pulse_.Error();
        ASSERT_TRUE(folder_.isValid());
        platform::displays::Monitor primary;
        primary.name = "TEACH1";
        primary.primary = true;
        primary.bounds = {0, 0, 1600, 1080};
        primary.work_area = primary.bounds;
        platform::displays::UseFakeMonitors({primary});
        fakes_.engines.live = MakeLiveControl();
        fakes_.live = nullptr;
        factory_ = std::make_shared<streaming::testing::TestWorkerFactory>(streaming::testing::WorkerPlan{});
        TLivePusher::SetWorkerFactory(factory_);
        adapter_ = std::make_unique<platform::bus::QtBusAdapter>();
        form_ = std::make_unique<TSkyloForm>(fakes_.engines, [](const QString&) {});
    }

    void TearDown() override {
        TLivePusher::Stop();
        EXPECT_TRUE(streaming::testing::WaitUntilPusherGone(30000));
        TLivePusher::SetWorkerFactory(nullptr);
        form_.reset();
        adapter_.reset();
        platform::displays::SetBackend(nullptr);
    }

    template <typename Client>
    auto AsClient(Client client) {
        std::optional<decltype(client())> result;
        std::atomic<bool> done = false;
        std::thread thread([&] {
            result = client();
            done = true;
        });
        PumpUntil([&] { return done.load(); }, 60000);
        thread.join();
        return std::move(*result);
    }

    static platform::bus::HWND Skylo() {
        return platform::bus::FindWindow(kSkyloFormClass, kSkyloFormCaption);
    }

    std::optional<LRESULT> Command(platform::bus::WPARAM command) {
        return AsClient([&] {
            return platform::bus::SendMessageTimeout(Skylo(), WM_SKYLO_CMD, command, 0, kClientTimeoutMs);
        });
    }

    std::optional<LRESULT> CopyBytes(platform::bus::WPARAM command, const std::vector<std::uint8_t>& bytes) {
        return AsClient([&] {
            return platform::bus::SendCopyData(Skylo(), command, platform::bus::IPC_COPYDATA_TAG, bytes,
                                               kClientTimeoutMs);
        });
    }

    std::vector<QJsonObject> Results() const {
        std::vector<QJsonObject> results;
        for (const testing::ReceivedCopyData& data : room_->Received()) {
            results.push_back(QJsonDocument::fromJson(data.Text().toUtf8()).object());
        }
        return results;
    }

    bool WaitForResult(const QString& code, const QString& message, int timeout_ms) {
        return PumpUntil(
            [&] {
                for (const QJsonObject& result : Results()) {
                    if (result["Type"] == "2" && result["Code"] == code && result["Msg"] == message) {
                        return true;
                    }
                }
                return false;
            },
            timeout_ms);
    }

    testing::ScopedBusDir bus_dir_;
    suite_test::PulseTestServer pulse_{{"CI Microphone"}};
    QTemporaryDir folder_;
    testing::FakeEngines fakes_;
    std::shared_ptr<streaming::testing::TestWorkerFactory> factory_;
    std::unique_ptr<platform::bus::QtBusAdapter> adapter_;
    std::unique_ptr<TSkyloForm> form_;
    std::unique_ptr<testing::EndpointThread> room_ =
        std::make_unique<testing::EndpointThread>("FMTRoomMainForm", "RoomMainForm");
};

TEST_F(LiveEndpoint, QorRoomsLiveCommandsRecordALessonAndItsReportsReachQorRoom) {
    const QString start =
        QStringLiteral(R"({"liveStatus":"2","OsVer":"10","Url":"","Dir":"%1","Width":"320","Height":"240",)"
                       R"("Fps":"10","Gob":"9","Mic":"0","MicVol":"150","SysVol":"100"})")
            .arg(folder_.path());
    EXPECT_EQ(CopyBytes(SKYLO_COPY_LIVE_START, testing::Utf16Bytes(start)), 1);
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

    streaming::testing::PumpFor(1500);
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
