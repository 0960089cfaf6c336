// Live control of Skylo from the classroom page: the start and stop texts a fake Skylo receives, the
// failures the page is told, the live result rules and Corvane, with fake program files in a scratch folder.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "EndpointThread.h"
#include "RecordingEndpoint.h"
#include "ScopedBusDir.h"
#include "ScratchFolder.h"
#include "Waiting.h"
#include "platform/bus/QtBus.h"
#include "platform/displays/FakeDisplays.h"
#include "room/Dialogs.h"
#include "room/DisplayList.h"
#include "room/RoomCommands.h"
#include "room/RoomMainForm.h"
#include "room/SysConfig.h"
#include "room/Utils.h"
#include "streamfront/SkyloCommands.h"

namespace room {
namespace {

namespace fs = std::filesystem;
using platform::bus::LRESULT;
using suite_test::EndpointReplies;
using suite_test::EndpointThread;
using suite_test::ReceivedCopyData;

const char* const kStart1 =
    R"({"liveStatus":"1","recordStatus":"0","liveUrl":"rtmp://127.0.0.1/live/a","recordDir":"/tmp/rec",)"
    R"("micphone":"2","micvol":80,"sysvol":"100"})";

class PageRoomForm : public TRoomMainForm {
  public:
    void NotifyLiveStatus(int type, int code, const QString& msg) override {
        page.push_back(QStringLiteral("onLiveStatusChange(%1, %2,'%3')").arg(type).arg(code).arg(msg));
    }
    void RepaintBar() override { ++repaints; }
    std::vector<QString> page;
    int repaints = 0;
};

class RoomLive : public ::testing::Test {
  protected:
    void SetUp() override {
        LiveStatus = 0;
        RecordStatus = 0;
        UsePrimary(1920, 1080);
        common::SetAppPathOverride(QString::fromStdString(folder_.path().string()));
        std::ofstream(folder_ / "Sys.bin")
            << R"(<qor3 title="" host="srv" school="0" roomId="1" marginRight="0" marginBottom="0"/>)";
        SetDialogFunction([this](const QString& text, int, TMsgDlgButtons, TMsgDlgBtn) {
            dialogs_.push_back(text);
            return 1;
        });
        adapter_ = std::make_unique<platform::bus::QtBusAdapter>();
    }
    void TearDown() override {
        form_.reset();
        adapter_.reset();
        for (auto* process : {&SkyloProcess, &CorvaneProcess}) {
            if (*process && process->value().IsRunning())
                process->value().Terminate();
            process->reset();
        }
        SetDialogFunction({});
        common::SetAppPathOverride(QString());
        SysConfig.reset();
        platform::displays::SetBackend(nullptr);
    }

    static void UsePrimary(int width, int height) {
        platform::displays::UseFakePrimaryMonitor(width, height);
        EnumDisplays();
    }
    // A Skylo whose window answers after delay_ms (beyond 300 ms it never answers in time).
    void StartFakeSkylo(int delay_ms = 0) {
        EndpointReplies replies;
        replies.copy_data = [delay_ms](const ReceivedCopyData&) -> LRESULT {
            if (delay_ms > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
            return 1;
        };
        skylo_ = std::make_unique<EndpointThread>("FMTSkyloForm", "SkyloForm", replies);
    }
    void MakeForm() { form_ = std::make_unique<PageRoomForm>(); }
    void FakeProgram(const char* name, const char* script) {
        std::ofstream(folder_ / name) << "#!/bin/sh\n" << script << "\n";
        fs::permissions(folder_ / name, fs::perms::owner_all);
    }
    std::vector<ReceivedCopyData> SkyloGot() const { return skylo_ ? skylo_->CopyDatas() : std::vector<ReceivedCopyData>{}; }

    suite_test::ScopedBusDir bus_dir_;
    ScratchFolder folder_{"room-live"};
    std::vector<QString> dialogs_;
    std::unique_ptr<platform::bus::QtBusAdapter> adapter_;
    std::unique_ptr<EndpointThread> skylo_;
    std::unique_ptr<PageRoomForm> form_;
};

TEST_F(RoomLive, StartTextsKeepTheKeyOrderAndEveryValueIsAString) {
    StartFakeSkylo();
    struct Case {
        int width;
        int height;
        const char* request;
        const char* start;
    };
    const Case cases[] = {
        {1920, 1080, kStart1,
         R"({"liveStatus":"1","OsVer":"10","Url":"rtmp://127.0.0.1/live/a","Dir":"","Width":"1920",)"
         R"("Height":"1080","Fps":"10","Gob":"9","Mic":"2","MicVol":"80","SysVol":"100"})"},
        {2560, 1440,
         R"({"liveStatus":1,"recordStatus":1,"liveUrl":"file:///x","recordDir":"rec","micphone":0,"micvol":1,)"
         R"("sysvol":2})",
         R"({"liveStatus":"2","OsVer":"10","Url":"file:///x","Dir":"rec","Width":"1920","Height":"1080",)"
         R"("Fps":"10","Gob":"9","Mic":"0","MicVol":"1","SysVol":"2"})"},
        {1280, 1024,
         R"({"liveStatus":"0","recordStatus":"1","liveUrl":"u","recordDir":"D:\\课","micphone":"1","micvol":"5",)"
         R"("sysvol":"6"})",
         R"({"liveStatus":"1","OsVer":"10","Url":"","Dir":"D:\\课","Width":"1280","Height":"1024","Fps":"10",)"
         R"("Gob":"9","Mic":"1","MicVol":"5","SysVol":"6"})"},
        {1600, 1200, kStart1,
         R"({"liveStatus":"1","OsVer":"10","Url":"rtmp://127.0.0.1/live/a","Dir":"","Width":"1600",)"
         R"("Height":"1080","Fps":"10","Gob":"9","Mic":"2","MicVol":"80","SysVol":"100"})"},
    };
    MakeForm();
    std::size_t sent = 0;
    for (const Case& c : cases) {
        UsePrimary(c.width, c.height);
        form_->SetLiveInfo(QString::fromUtf8(c.request));
        const std::optional<ReceivedCopyData> got = skylo_->WaitCopyData(streamfront::SKYLO_COPY_LIVE_START, sent++);
        ASSERT_TRUE(got) << c.request;
        EXPECT_EQ(got->Text(), QString::fromUtf8(c.start));
        EXPECT_EQ(got->dw_data, platform::bus::IPC_COPYDATA_TAG);
    }
    EXPECT_EQ(LiveStatus, 1);
    EXPECT_EQ(RecordStatus, 0);
    EXPECT_TRUE(form_->page.empty());
}

TEST_F(RoomLive, StopsSendAnEmptyStopWhileSkyloIsThereAndStopCorvane) {
    const std::string stops[] = {"", "0", R"({"liveStatus":0,"recordStatus":0})", R"({"liveStatus":"0","recordStatus":"-1"})"};
    StartFakeSkylo();
    MakeForm();
    std::size_t index = 0;
    for (const std::string& stop : stops) {
        LiveStatus = 1;
        form_->SetLiveInfo(QString::fromStdString(stop));
        const std::optional<ReceivedCopyData> got = skylo_->WaitCopyData(streamfront::SKYLO_COPY_LIVE_STOP, index++);
        ASSERT_TRUE(got) << stop;
        EXPECT_TRUE(got->bytes.empty());
        EXPECT_EQ(LiveStatus, 0);
    }
    EXPECT_EQ(form_->repaints, 4);
    skylo_.reset();
    form_->SetLiveInfo(QString());  // Skylo absent: nothing to send, no failure
    EXPECT_TRUE(form_->page.empty());
}

TEST_F(RoomLive, MalformedRequestsChangeNothing) {
    StartFakeSkylo();
    MakeForm();
    LiveStatus = 1;
    RecordStatus = 1;
    for (const char* text : {"[1]", "nonsense", R"({"recordStatus":1})", R"({"liveStatus":"x","recordStatus":0})",
                             R"({"liveStatus":1,"recordStatus":0,"liveUrl":"u","recordDir":"d","micphone":0})"})
        form_->SetLiveInfo(QString::fromUtf8(text));
    EXPECT_EQ(LiveStatus, 1);
    EXPECT_EQ(RecordStatus, 1);
    EXPECT_TRUE(SkyloGot().empty());
}

TEST_F(RoomLive, WithoutSkyloOrItsFileThePageHearsNoModule) {
    MakeForm();
    form_->SetLiveInfo(QString::fromUtf8(kStart1));
    EXPECT_EQ(dialogs_, std::vector<QString>{QStringLiteral("没有找到直播&投屏模块，请与技术人员联系！")});
    EXPECT_EQ(form_->page, std::vector<QString>{QStringLiteral("onLiveStatusChange(2, -1,'没有找到直播模块')")});
    EXPECT_EQ(LiveStatus, 0);
    EXPECT_EQ(form_->repaints, 1);
}

TEST_F(RoomLive, ASkyloWhoseWindowNeverAppearsFailsTheStartAfterTheLookUps) {
    MakeForm();
    FakeProgram("Skylo", "exec sleep 30");
    const auto started = std::chrono::steady_clock::now();
    form_->SetLiveInfo(QString::fromUtf8(kStart1));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
    ASSERT_TRUE(SkyloProcess);
    EXPECT_EQ(form_->page, std::vector<QString>{QStringLiteral("onLiveStatusChange(2, -1,'系统错误，直播模块启动失败')")});
    EXPECT_EQ(LiveStatus, 0);
    EXPECT_EQ(RecordStatus, 0);
}

TEST_F(RoomLive, ASkyloThatNeverAnswersIsTriedThreeTimesWhileQorRoomAnswers) {
    StartFakeSkylo(600);
    MakeForm();
    std::atomic<bool> done = false;
    std::optional<LRESULT> poll;
    std::thread poller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        poll = platform::bus::SendMessageTimeout(form_->Handle(), WM_ROOM_CMD, ROOM_CMD_LESSON_STATE, 0, 2000);
        done = true;
    });
    form_->SetLiveInfo(QString::fromUtf8(kStart1));
    suite_test::PumpUntil([&] { return done.load(); });
    poller.join();
    EXPECT_EQ(poll, 0);
    EXPECT_TRUE(suite_test::WaitUntil([&] { return SkyloGot().size() == 3; }));
    EXPECT_EQ(form_->page, std::vector<QString>{QStringLiteral("onLiveStatusChange(2, -1,'系统错误，直播模块启动失败')")});
    EXPECT_EQ(LiveStatus, 0);
}

TEST_F(RoomLive, AnOverLongStartIsRefusedAndNothingReachesSkylo) {
    StartFakeSkylo();
    MakeForm();
    const QString url = QStringLiteral("rtmp://h/") + QString(524288, QLatin1Char('a'));
    form_->SetLiveInfo(QStringLiteral(R"({"liveStatus":1,"recordStatus":0,"liveUrl":"%1","recordDir":"",)"
                                      R"("micphone":0,"micvol":0,"sysvol":0})")
                           .arg(url));
    EXPECT_EQ(form_->page, std::vector<QString>{QStringLiteral("onLiveStatusChange(2, -1,'系统错误，直播模块启动失败')")});
    EXPECT_EQ(LiveStatus, 0);
    EXPECT_TRUE(SkyloGot().empty());
}

TEST_F(RoomLive, LiveResultsClearTheStatusesAndRunCorvane) {
    MakeForm();
    FakeProgram("Corvane", "exec sleep 30");
    LiveStatus = 1;
    RecordStatus = 1;
    form_->ApplyLiveResult(1, 0, QString());
    EXPECT_EQ(LiveStatus, 0);
    EXPECT_EQ(RecordStatus, 0);
    EXPECT_EQ(form_->repaints, 1);
    EXPECT_FALSE(CorvaneProcess);

    form_->ApplyLiveResult(2, 1, QStringLiteral("OK"));
    ASSERT_TRUE(CorvaneProcess);
    const pid_t corvane = CorvaneProcess->Pid();
    // Corvane shows its window; the next OK finds it and starts no other.
    suite_test::RecordingEndpoint window("FMTCvnMainForm", "CvnMainForm");
    form_->ApplyLiveResult(2, 1, QStringLiteral("OK"));
    EXPECT_EQ(CorvaneProcess->Pid(), corvane);
    EXPECT_TRUE(CorvaneProcess->IsRunning());
    form_->ApplyLiveResult(2, -1, QStringLiteral("x"));
    EXPECT_FALSE(CorvaneProcess->IsRunning());
    form_->ApplyLiveResult(2, -1, QStringLiteral("x"));  // already gone: nothing to end
}

TEST_F(RoomLive, TheLiveInfoAnswerNamesTheDevicesAndTheLiveStatus) {
    setenv("PULSE_SERVER", "unix:/nonexistent/pulse/native", 1);
    MakeForm();
    EXPECT_EQ(form_->GetLiveInfo(), QStringLiteral(R"({"micphones":[],"cameras":[],"liveStatus":0})"));
    LiveStatus = 1;
    EXPECT_EQ(form_->GetLiveInfo(), QStringLiteral(R"({"micphones":[],"cameras":[],"liveStatus":1})"));
    unsetenv("PULSE_SERVER");
}

}  // namespace
}  // namespace room
