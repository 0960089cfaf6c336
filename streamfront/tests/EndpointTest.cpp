// Skylo's command endpoint on the bus, driven from other threads as other programs would drive it, with
// fake engines behind it, a private sound server with a "CI Microphone" and a fake QorRoom.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <thread>

#include "EndpointThread.h"
#include "FakeEngines.h"
#include "PulseTestServer.h"
#include "PushTargetCases.h"
#include "RecordingEndpoint.h"
#include "ScopedBusDir.h"
#include "Waiting.h"
#include "platform/bus/QtBus.h"
#include "platform/displays/FakeDisplays.h"
#include "streamfront/MicDeviceName.h"
#include "streamfront/ProjectionCode.h"
#include "streamfront/SkyloCommands.h"
#include "streamfront/SkyloForm.h"

namespace streamfront {
namespace {

using platform::bus::LPARAM;
using platform::bus::LRESULT;
using platform::bus::WPARAM;
using suite_test::AsOtherProgram;
using suite_test::EndpointThread;
using suite_test::ReceivedCopyData;
using suite_test::RecordingEndpoint;
using suite_test::Utf16Bytes;

constexpr int kClientTimeoutMs = 3000;
constexpr const char* kRoomClass = "FMTRoomMainForm";
constexpr const char* kRoomCaption = "RoomMainForm";

const char* const kLiveStart =
    R"({"liveStatus":"1","OsVer":"10","Url":"rtmp://127.0.0.1/live/a","Dir":"","Width":"1920",)"
    R"("Height":"1080","Fps":"25","Gob":"50","Mic":"0","MicVol":"80","SysVol":"100"})";

QJsonObject JsonOf(const ReceivedCopyData& data) {
    return QJsonDocument::fromJson(data.Text().toUtf8()).object();
}

class SkyloEndpoint : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pulse_.IsRunning()) << pulse_.Error();
        ProjectionCode.clear();
        platform::displays::UseFakePrimaryMonitor(2560, 1440);
        adapter_ = std::make_unique<platform::bus::QtBusAdapter>();
        form_ = std::make_unique<TSkyloForm>(fakes_.engines,
                                             [this](const QString& text) { shown_.push_back(text); });
    }

    void TearDown() override {
        form_.reset();
        adapter_.reset();
        platform::displays::SetBackend(nullptr);
        ProjectionCode.clear();
    }

    static platform::bus::HWND Skylo() {
        return platform::bus::FindWindow(kSkyloFormClass, kSkyloFormCaption);
    }

    std::optional<LRESULT> Command(WPARAM command, LPARAM argument) {
        return AsOtherProgram([&] {
            return platform::bus::SendMessageTimeout(Skylo(), WM_SKYLO_CMD, command, argument,
                                                     kClientTimeoutMs);
        });
    }

    std::optional<LRESULT> CopyBytes(WPARAM command, const std::vector<std::uint8_t>& bytes) {
        return AsOtherProgram([&] {
            return platform::bus::SendCopyData(Skylo(), command, platform::bus::IPC_COPYDATA_TAG, bytes,
                                               kClientTimeoutMs);
        });
    }

    std::optional<LRESULT> Copy(WPARAM command, const QString& text) {
        return CopyBytes(command, Utf16Bytes(text));
    }

    // Sends as QorRoom does, from its room form's thread; returns the reply and what the room form was sent
    // while it waited.
    std::pair<std::optional<LRESULT>, std::vector<ReceivedCopyData>> CopyFromRoom(WPARAM command,
                                                                                  const QString& text) {
        return AsOtherProgram([&] {
            RecordingEndpoint room(kRoomClass, kRoomCaption);
            const std::optional<LRESULT> reply = platform::bus::SendCopyData(
                Skylo(), command, platform::bus::IPC_COPYDATA_TAG, Utf16Bytes(text), kClientTimeoutMs);
            return std::make_pair(reply, room.CopyDatas());
        });
    }

    suite_test::ScopedBusDir bus_dir_;
    suite_test::PulseTestServer pulse_{{"CI Microphone"}};
    testing::FakeEngines fakes_;
    std::vector<QString> shown_;
    std::unique_ptr<platform::bus::QtBusAdapter> adapter_;
    std::unique_ptr<TSkyloForm> form_;
};

TEST_F(SkyloEndpoint, CommandRepliesFollowTheTable) {
    struct Case {
        WPARAM command;
        LPARAM argument;
        LRESULT reply;
    };
    const Case cases[] = {
        {SKYLO_CMD_PROJECTION_STATUS, 1, 1},
        {SKYLO_CMD_PROJECTION_STATUS, 0, 1},
        {SKYLO_CMD_PROJECTION_STATUS, -7, 1},
        {3, 0, 0},
        {4, 1, 0},
        {5, 1, 0},
        {6, 1, 0},
        {9, 1, 0},
        {0, 0, 0},
        {1000, 1, 0},
        {SKYLO_CMD_QUERY_LIVE, 0, 0},
        {SKYLO_CMD_PUSH_CLEAR, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Command(c.command, c.argument), c.reply)
            << "command " << c.command << " lParam " << c.argument;
    ASSERT_EQ(fakes_.pushers->calls.size(), 1u);
    EXPECT_EQ(fakes_.pushers->calls[0].kind, "dxgi-clear");
    EXPECT_TRUE(fakes_.live->starts.empty());
    EXPECT_TRUE(fakes_.rtsp->calls.empty());
}

TEST_F(SkyloEndpoint, QueryLiveFollowsThePusher) {
    fakes_.live->is_live = true;
    EXPECT_EQ(Command(SKYLO_CMD_QUERY_LIVE, 0), 1);
    EXPECT_EQ(Copy(SKYLO_COPY_LIVE_STOP, QString()), 1);
    EXPECT_EQ(Command(SKYLO_CMD_QUERY_LIVE, 0), 0);
}

TEST_F(SkyloEndpoint, CopyDataRepliesFollowTheTable) {
    struct Case {
        WPARAM command;
        QString payload;
        LRESULT reply;
    };
    const Case cases[] = {
        {SKYLO_COPY_LIVE_STOP, QStringLiteral("anything"), 1},
        {SKYLO_COPY_ALLOW_LIST, QStringLiteral("[]"), 1},
        {SKYLO_COPY_RECEIVER_NAME, QStringLiteral(R"({"ssid":"Room"})"), 1},
        {SKYLO_COPY_PUSH_TARGETS, QStringLiteral("[]"), 1},
        {SKYLO_COPY_LIVE_DEVICE, QStringLiteral("TEACH2"), 0},
        {SKYLO_COPY_CHECK_CODE, QString(), 0},
        {0, QStringLiteral("[]"), 0},
        {10, QStringLiteral("[]"), 0},
        {0x7fff, QString(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Copy(c.command, c.payload), c.reply) << "command " << c.command;
    EXPECT_TRUE(shown_.empty());
}

TEST_F(SkyloEndpoint, CheckCodeMatchesOnlyTheExactCurrentCode) {
    // No code set yet: nothing matches, the empty text included.
    EXPECT_EQ(Copy(SKYLO_COPY_CHECK_CODE, QString()), 0);
    EXPECT_EQ(Copy(SKYLO_COPY_CHECK_CODE, QStringLiteral("C0A80105F")), 0);

    EXPECT_EQ(Copy(SKYLO_COPY_NEW_CODE, QString()), 1);
    ASSERT_EQ(fakes_.receiver->starts.size(), 1u);
    EXPECT_EQ(fakes_.receiver->starts[0].name, "Orvel");
    EXPECT_EQ(fakes_.receiver->starts[0].code, QStringLiteral("C0A80105F"));
    EXPECT_EQ(fakes_.receiver->starts[0].width, 1920);
    EXPECT_EQ(fakes_.receiver->starts[0].height, 1080);

    const std::pair<QString, LRESULT> cases[] = {
        {QStringLiteral("C0A80105F"), 1}, {QStringLiteral("c0a80105f"), 0},  {QString(), 0},
        {QStringLiteral("C0A80105"), 0},  {QStringLiteral("C0A80105F "), 0},
    };
    for (const auto& [text, reply] : cases)
        EXPECT_EQ(Copy(SKYLO_COPY_CHECK_CODE, text), reply) << text.toStdString();

    // An odd cbData: the last byte is ignored.
    std::vector<std::uint8_t> odd = Utf16Bytes(QStringLiteral("C0A80105F"));
    odd.push_back(0x46);
    EXPECT_EQ(CopyBytes(SKYLO_COPY_CHECK_CODE, odd), 1);
}

TEST_F(SkyloEndpoint, MicrophoneNamesComeFromTheSoundServer) {
    EXPECT_EQ(GetMicDeviceName(0), "CI Microphone");
    EXPECT_EQ(GetMicDeviceName(1), "");
    EXPECT_EQ(GetMicDeviceName(-1), "");
}

TEST_F(SkyloEndpoint, LiveStartWithStringsOrNumbersMakesTheSameStart) {
    const QString as_numbers = QStringLiteral(
        R"({"OsVer":10,"Url":"rtmp://127.0.0.1/live/a","Dir":"","Width":1920,"Height":1080,"Fps":25,)"
        R"("Gob":50,"Mic":0,"MicVol":80,"SysVol":100})");
    EXPECT_EQ(Copy(SKYLO_COPY_LIVE_START, QString::fromUtf8(kLiveStart)), 1);
    EXPECT_EQ(Copy(SKYLO_COPY_LIVE_START, as_numbers), 1);
    ASSERT_EQ(fakes_.live->starts.size(), 2u);
    EXPECT_EQ(fakes_.live->starts[0], fakes_.live->starts[1]);
    const LiveStartArgs& args = fakes_.live->starts[0];
    EXPECT_FLOAT_EQ(args.os_version, 10.0f);
    EXPECT_EQ(args.device, "");
    EXPECT_EQ(args.url, "rtmp://127.0.0.1/live/a");
    EXPECT_EQ(args.record_path, "");
    EXPECT_EQ(args.mic_name, "CI Microphone");
    EXPECT_EQ(args.width, 1920);
    EXPECT_EQ(args.gop, 50);
    EXPECT_EQ(args.mic_volume, 80);
    EXPECT_TRUE(fakes_.live->notify);
}

TEST_F(SkyloEndpoint, LiveStartRecordsIntoTheFolderWithTheLocalMinute) {
    QJsonObject object = QJsonDocument::fromJson(kLiveStart).object();
    object["Dir"] = QStringLiteral("/srv/rec");
    object["Url"] = QString();
    object["Device"] = QStringLiteral("TEACH2");
    EXPECT_EQ(Copy(SKYLO_COPY_LIVE_START, QString::fromUtf8(QJsonDocument(object).toJson())), 1);
    ASSERT_EQ(fakes_.live->starts.size(), 1u);
    EXPECT_EQ(fakes_.live->starts[0].url, "");
    EXPECT_EQ(fakes_.live->starts[0].device, "TEACH2");
    const QString path = QString::fromStdString(fakes_.live->starts[0].record_path);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^/srv/rec/\d{4}_\d\d_\d\d_\d\d_\d\d\.flv$)"))
                    .match(path)
                    .hasMatch())
        << path.toStdString();
}

TEST_F(SkyloEndpoint, LiveStartWithAMissingKeyStartsNothing) {
    for (const char* key :
         {"OsVer", "Url", "Dir", "Width", "Height", "Fps", "Gob", "Mic", "MicVol", "SysVol"}) {
        QJsonObject object = QJsonDocument::fromJson(kLiveStart).object();
        object.remove(QLatin1String(key));
        EXPECT_EQ(Copy(SKYLO_COPY_LIVE_START, QString::fromUtf8(QJsonDocument(object).toJson())), 0) << key;
    }
    EXPECT_EQ(Copy(SKYLO_COPY_LIVE_START, QStringLiteral("[1,2]")), 0);
    EXPECT_EQ(Copy(SKYLO_COPY_LIVE_START, QStringLiteral(R"({"OsVer":)")), 0);
    EXPECT_TRUE(fakes_.live->starts.empty());
    EXPECT_TRUE(shown_.empty());
}

TEST_F(SkyloEndpoint, LiveStartBeyondTheMicrophoneListStartsWithNoMicrophone) {
    for (const char* mic : {"1", "-1", "99"}) {
        QJsonObject object = QJsonDocument::fromJson(kLiveStart).object();
        object["Mic"] = QString::fromLatin1(mic);
        EXPECT_EQ(Copy(SKYLO_COPY_LIVE_START, QString::fromUtf8(QJsonDocument(object).toJson())), 1) << mic;
    }
    ASSERT_EQ(fakes_.live->starts.size(), 3u);
    for (const LiveStartArgs& args : fakes_.live->starts)
        EXPECT_EQ(args.mic_name, "");  // the pusher fails on it as on any unknown microphone and reports -2
}

TEST_F(SkyloEndpoint, LiveStopSentByQorRoomReachesItWhileItWaits) {
    const auto [reply, received] = CopyFromRoom(SKYLO_COPY_LIVE_STOP, QStringLiteral("{}"));
    EXPECT_EQ(reply, 1);
    EXPECT_EQ(fakes_.live->stops, 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].w_param, 8u);
    EXPECT_EQ(received[0].dw_data, platform::bus::IPC_COPYDATA_TAG);
    EXPECT_EQ(received[0].bytes.size(), 64u);
    EXPECT_EQ(received[0].Text(), QStringLiteral(R"({"Type":"2","Code":"0","Msg":""})"));
}

TEST_F(SkyloEndpoint, InternalLiveReportsTheRtspServerToQorRoom) {
    const auto [start_reply, start_results] = AsOtherProgram([&] {
        RecordingEndpoint room(kRoomClass, kRoomCaption);
        const auto reply = platform::bus::SendMessageTimeout(Skylo(), WM_SKYLO_CMD, SKYLO_CMD_INTERNAL_LIVE,
                                                             1, kClientTimeoutMs);
        return std::make_pair(reply, room.CopyDatas());
    });
    EXPECT_EQ(start_reply, 1);
    ASSERT_EQ(start_results.size(), 1u);
    EXPECT_EQ(start_results[0].Text(), QStringLiteral(R"({"Type":"1","Code":"1","Msg":""})"));

    // QorRoom absent (a window of the same class under another caption does not count): nothing is sent,
    // and the server still stops.
    EndpointThread other(kRoomClass, "OtherCaption");
    EXPECT_EQ(Command(SKYLO_CMD_INTERNAL_LIVE, 0), 1);
    EXPECT_EQ(Command(SKYLO_CMD_INTERNAL_LIVE, 5), 1);
    EXPECT_EQ(fakes_.rtsp->calls, (std::vector<std::string>{"start", "stop", "stop"}));
    EXPECT_TRUE(other.CopyDatas().empty());
}

TEST_F(SkyloEndpoint, LivePusherReportsReachQorRoomAsValidJson) {
    EXPECT_EQ(Copy(SKYLO_COPY_LIVE_START, QString::fromUtf8(kLiveStart)), 1);
    ASSERT_TRUE(fakes_.live->notify);
    const std::shared_ptr<TLiveStatusNotify> notify = fakes_.live->notify;

    // QorRoom absent: the report is dropped.
    notify->Invoke(1, "OK");

    EndpointThread room(kRoomClass, kRoomCaption);
    struct Case {
        int code;
        std::string message;
    };
    const Case cases[] = {
        {1, "OK"},
        {0, "STOP"},
        {-1, R"(cannot open "rtmp://127.0.0.1/live/a" \ C:\path)"},
        {-2, "麦克风\t无法\n打开\x01"},
    };
    for (const Case& c : cases)
        notify->Invoke(c.code, c.message);
    const std::vector<ReceivedCopyData> received = room.CopyDatas();
    ASSERT_EQ(received.size(), std::size(cases));
    for (std::size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(received[i].w_param, 8u);
        const QJsonObject result = JsonOf(received[i]);
        EXPECT_EQ(result["Type"].toString(), QStringLiteral("2"));
        EXPECT_EQ(result["Code"].toString(), QString::number(cases[i].code));
        EXPECT_EQ(result["Msg"].toString(), QString::fromStdString(cases[i].message));
    }
}

TEST_F(SkyloEndpoint, PushTargetsGoToTheDxgiPusherWithTheCappedSize) {
    const std::vector<testing::PushTargetCase>& cases = testing::kPushTargetCases;
    for (const testing::PushTargetCase& c : cases)
        EXPECT_EQ(Copy(SKYLO_COPY_PUSH_TARGETS, QString::fromUtf8(c.payload)), 1) << c.payload;
    ASSERT_EQ(fakes_.pushers->calls.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const testing::PusherCall& call = fakes_.pushers->calls[i];
        EXPECT_EQ(call.kind, "dxgi-set");
        EXPECT_EQ(call.device, cases[i].device) << cases[i].payload;
        EXPECT_EQ(call.urls, cases[i].urls) << cases[i].payload;
        EXPECT_EQ(call.width, 1920);
        EXPECT_EQ(call.height, 1080);
    }

    for (const char* bad : {R"({"a":"rtsp://x"})", R"(["TEACH1",{}])", "not json"})
        EXPECT_EQ(Copy(SKYLO_COPY_PUSH_TARGETS, QString::fromUtf8(bad)), 0) << bad;
    EXPECT_EQ(fakes_.pushers->calls.size(), cases.size());
}

TEST_F(SkyloEndpoint, AllowListAddsAndRenamesButNeverRemoves) {
    struct Step {
        const char* payload;
        LRESULT reply;
        std::vector<std::pair<const char*, const char*>> names;  // address -> expected name afterwards
    };
    const Step steps[] = {
        {R"([{"ip":"127.0.0.2","name":"第1组"},{"ip":"127.0.0.3","name":"B"}])",
         1,
         {{"127.0.0.2", "第1组"}, {"127.0.0.3", "B"}}},
        {"[]", 1, {{"127.0.0.2", "第1组"}, {"127.0.0.3", "B"}}},
        {R"([{"ip":"127.0.0.3","name":"C"}])", 1, {{"127.0.0.2", "第1组"}, {"127.0.0.3", "C"}}},
        // A bad item ends the command: the items before it stay applied.
        {R"([{"ip":"127.0.0.4","name":"D"},{"ip":"127.0.0.5"},{"ip":"127.0.0.6","name":"F"}])",
         0,
         {{"127.0.0.4", "D"}, {"127.0.0.5", ""}, {"127.0.0.6", ""}}},
        {R"({"ip":"127.0.0.7","name":"G"})", 0, {{"127.0.0.7", ""}}},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(Copy(SKYLO_COPY_ALLOW_LIST, QString::fromUtf8(step.payload)), step.reply) << step.payload;
        for (const auto& [address, name] : step.names)
            EXPECT_EQ(form_->AllowedName(QString::fromUtf8(address)), QString::fromUtf8(name)) << address;
    }
    // The lock was released after the failed command.
    EXPECT_EQ(Copy(SKYLO_COPY_ALLOW_LIST, QStringLiteral(R"([{"ip":"127.0.0.5","name":"E"}])")), 1);
    EXPECT_EQ(form_->AllowedName(QStringLiteral("127.0.0.5")), QStringLiteral("E"));
}

TEST_F(SkyloEndpoint, VolumeDeviceAndReceiverNameReachTheirEngines) {
    const std::string volume = R"({"VolMic":"150","VolCap":20})";
    EXPECT_EQ(CopyBytes(SKYLO_COPY_LIVE_VOLUME, std::vector<std::uint8_t>(volume.begin(), volume.end())), 1);
    EXPECT_EQ(fakes_.live->mic_volumes, std::vector<int>{150});
    EXPECT_EQ(fakes_.live->sys_volumes, std::vector<int>{20});
    const std::string partial = R"({"VolMic":10})";
    EXPECT_EQ(CopyBytes(SKYLO_COPY_LIVE_VOLUME, std::vector<std::uint8_t>(partial.begin(), partial.end())),
              0);
    EXPECT_EQ(fakes_.live->mic_volumes, std::vector<int>{150});

    // The display moves only while live; the reply is 0 either way.
    EXPECT_EQ(Copy(SKYLO_COPY_LIVE_DEVICE, QStringLiteral("TEACH2")), 0);
    EXPECT_TRUE(fakes_.live->devices.empty());
    fakes_.live->is_live = true;
    EXPECT_EQ(Copy(SKYLO_COPY_LIVE_DEVICE, QStringLiteral("TEACH2")), 0);
    EXPECT_EQ(fakes_.live->devices, std::vector<std::string>{"TEACH2"});

    EXPECT_EQ(Copy(SKYLO_COPY_RECEIVER_NAME, QStringLiteral(R"({"ssid":"三年级 Room"})")), 1);
    EXPECT_EQ(Copy(SKYLO_COPY_RECEIVER_NAME, QStringLiteral(R"({"name":"x"})")), 0);
    ASSERT_EQ(fakes_.receiver->starts.size(), 1u);
    EXPECT_EQ(fakes_.receiver->starts[0].name, "三年级 Room");
    EXPECT_EQ(fakes_.receiver->starts[0].code, QString());
    EXPECT_EQ(fakes_.receiver->starts[0].width, 1920);
}

TEST_F(SkyloEndpoint, AnEngineFailureIsShownAndRepliesZero) {
    fakes_.pushers->failure = "pusher cannot start";
    EXPECT_EQ(Command(SKYLO_CMD_PUSH_CLEAR, 0), 0);
    EXPECT_EQ(Copy(SKYLO_COPY_PUSH_TARGETS, QStringLiteral("[]")), 0);
    EXPECT_EQ(shown_, (std::vector<QString>{QStringLiteral("pusher cannot start"),
                                            QStringLiteral("pusher cannot start")}));
    // The endpoint keeps serving.
    EXPECT_EQ(Command(SKYLO_CMD_PROJECTION_STATUS, 1), 1);
}

}  // namespace
}  // namespace streamfront
