// QorRoom's command endpoint over the bus, driven from other threads as the hosts, Skylo and QorSubProcess
// drive it. The operations behind the commands are recorded by a form that stands in for their parts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <fstream>
#include <thread>

#include "ReceivedLog.h"
#include "RecordingEndpoint.h"
#include "ScopedBusDir.h"
#include "ScratchFolder.h"
#include "Waiting.h"
#include "Common/Global.h"
#include "platform/bus/QtBus.h"
#include "platform/displays/FakeDisplays.h"
#include "room/Dialogs.h"
#include "room/DisplayList.h"
#include "room/LessonState.h"
#include "room/RoomCommands.h"
#include "room/RoomMainForm.h"
#include "room/SysConfig.h"
#include "room/Utils.h"
#include "streamfront/LiveResult.h"

namespace room {
namespace {

using platform::bus::LPARAM;
using platform::bus::LRESULT;
using platform::bus::WPARAM;
using suite_test::AsOtherProgram;
using suite_test::Utf16Bytes;

class RecordingRoomForm : public TRoomMainForm {
  public:
    void SetLiveInfo(const QString& text) override { calls.push_back("SetLiveInfo(" + text.toStdString() + ")"); }
    QString GetLiveInfo() override { return QStringLiteral(R"({"liveStatus":"1","recordStatus":"0"})"); }
    void ApplyLiveResult(int type, int code, const QString& msg) override {
        calls.push_back(QStringLiteral("ApplyLiveResult(%1,%2,%3)").arg(type).arg(code).arg(msg).toStdString());
    }
    void AddBarrage(const QString& text) override { calls.push_back("AddBarrage(" + text.toStdString() + ")"); }
    void ClearBarrage() override { calls.push_back("ClearBarrage"); }
    void ShowSignCode(const QString& text) override { calls.push_back("ShowSignCode(" + text.toStdString() + ")"); }
    void SetDockMode(int mode) override { calls.push_back("SetDockMode(" + std::to_string(mode) + ")"); }
    void RepaintBar() override { calls.push_back("RepaintBar"); }
    void CloseBrowser() override { calls.push_back("CloseBrowser"); }
    void UpdatePageStatus() override {
        calls.push_back(std::string("UpdatePageStatus bar ") + (BkgRect->isVisibleTo(this) ? "shown" : "hidden"));
    }
    void NotifyLiveStatus(int type, int code, const QString& msg) override {
        calls.push_back(QStringLiteral("NotifyLiveStatus(%1,%2,%3)").arg(type).arg(code).arg(msg).toStdString());
    }
    bool PageVisible() const override { return page_visible; }

    std::vector<std::string> calls;
    bool page_visible = false;
};

class RoomEndpoint : public ::testing::Test {
  protected:
    void SetUp() override {
        AppStatus = 0;
        InClass = false;
        ExitFlag = false;
        platform::displays::UseFakePrimaryMonitor(1920, 1080);
        EnumDisplays();
        common::SetAppPathOverride(QString::fromStdString(folder_.path().string()));
        std::ofstream(folder_ / "Sys.bin")
            << R"(<qor3 title="" host="srv" school="0" roomId="1" marginRight="0" marginBottom="0"/>)";
        SetDialogFunction([this](const QString& text, int, TMsgDlgButtons, TMsgDlgBtn) {
            questions_.push_back(text);
            return answer_ ? answer_() : 7;
        });
        adapter_ = std::make_unique<platform::bus::QtBusAdapter>();
        form_ = std::make_unique<RecordingRoomForm>();
    }
    void TearDown() override {
        form_.reset();
        adapter_.reset();
        SetDialogFunction({});
        common::SetAppPathOverride(QString());
        SysConfig.reset();
        platform::displays::SetBackend(nullptr);
        AppStatus = 0;
        InClass = false;
        ExitFlag = false;
    }

    static platform::bus::HWND Room() { return platform::bus::FindWindow(kRoomFormClass, kRoomFormCaption); }
    static std::optional<LRESULT> Command(WPARAM command, LPARAM argument, int timeout_ms = 3000) {
        return AsOtherProgram([&] {
            return platform::bus::SendMessageTimeout(Room(), WM_ROOM_CMD, command, argument, timeout_ms);
        });
    }
    static std::optional<LRESULT> Copy(WPARAM command, const std::vector<std::uint8_t>& bytes) {
        return AsOtherProgram([&] {
            return platform::bus::SendCopyData(Room(), command, platform::bus::IPC_COPYDATA_TAG, bytes, 3000);
        });
    }
    static std::optional<LRESULT> Copy(WPARAM command, const QString& text) { return Copy(command, Utf16Bytes(text)); }

    suite_test::ScopedBusDir bus_dir_;
    suite_test::RecordingEndpoint skylo_{"FMTSkyloForm", "SkyloForm"};
    ScratchFolder folder_{"room-endpoint"};
    std::vector<QString> questions_;
    std::function<int()> answer_;
    std::unique_ptr<platform::bus::QtBusAdapter> adapter_;
    std::unique_ptr<RecordingRoomForm> form_;
};

TEST_F(RoomEndpoint, TheNumbersAgreeWithTheSenders) {
    EXPECT_EQ(static_cast<unsigned>(common::WM_ROOM_CMD), WM_ROOM_CMD);
    EXPECT_EQ(streamfront::ROOM_COPY_LIVE_RESULT, ROOM_COPY_LIVE_RESULT);
    EXPECT_NE(Room(), platform::bus::kNoWindow);
}

TEST_F(RoomEndpoint, TheLessonStateFollowsTheStatusAndTheDockMode) {
    struct Step {
        LPARAM status;  // -1: no status sent
        int dock_mode;
        LRESULT lesson_state;
        bool in_class;
    };
    const Step steps[] = {{-1, 1, 0, false}, {2, 1, 1, true}, {-1, 2, 1, true}, {-1, 0, 2, true},
                          {1, 1, 0, true},   {0, 1, 0, false}, {5, 0, 2, true}};
    for (const Step& step : steps) {
        if (step.status >= 0) {
            EXPECT_EQ(Command(ROOM_CMD_APP_STATUS, step.status), 0);
        }
        form_->DockMode = step.dock_mode;
        EXPECT_EQ(Command(ROOM_CMD_LESSON_STATE, 0), step.lesson_state) << step.status << "/" << step.dock_mode;
        EXPECT_EQ(InClass, step.in_class) << step.status;
    }
}

TEST_F(RoomEndpoint, StatusChangesStartAndEndTheLessonAndARepeatDoesNothing) {
    SlideShowFound = true;
    Command(ROOM_CMD_APP_STATUS, 2);
    EXPECT_FALSE(SlideShowFound);
    EXPECT_EQ(form_->calls, std::vector<std::string>{"UpdatePageStatus bar shown"});
    Command(ROOM_CMD_APP_STATUS, 2);
    EXPECT_EQ(form_->calls.size(), 1u);
    form_->page_visible = true;
    Command(ROOM_CMD_APP_STATUS, 1);
    EXPECT_EQ(form_->calls.back(), "UpdatePageStatus bar hidden");
    form_->page_visible = false;
    Command(ROOM_CMD_APP_STATUS, 0);
    EXPECT_EQ(form_->calls, (std::vector<std::string>{"UpdatePageStatus bar shown", "UpdatePageStatus bar hidden",
                                                      "SetLiveInfo()", "UpdatePageStatus bar hidden"}));
    EXPECT_FALSE(InClass);
}

TEST_F(RoomEndpoint, CommandsWithoutAnEffectAnswerZeroAndThoseWithOneReachTheirOperation) {
    struct Case {
        WPARAM command;
        LPARAM argument;
        LRESULT result;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {ROOM_CMD_SHOW, 2, 0, {}},
        {ROOM_CMD_SHOW, 5, 0, {}},
        {ROOM_CMD_HIDE_TOOLBAR, 0, 0, {}},
        {ROOM_CMD_CLOSE_BROWSER, 1, 0, {}},
        {42, 0, 0, {}},
        {ROOM_CMD_CLOSE_BROWSER, 0, 1, {"CloseBrowser"}},
        {ROOM_CMD_SHOW, 1, 0, {"SetDockMode(2)"}},
        {ROOM_CMD_CLEAR_BARRAGE, 9, 0, {"ClearBarrage"}},
        {ROOM_CMD_MENU_SELECT, 4, 0, {"RepaintBar"}},
    };
    for (const Case& c : cases) {
        form_->calls.clear();
        EXPECT_EQ(Command(c.command, c.argument), c.result) << c.command << "," << c.argument;
        EXPECT_EQ(form_->calls, c.calls) << c.command << "," << c.argument;
    }
    EXPECT_EQ(form_->SelectedItem, 5);
    Command(ROOM_CMD_REMIND, 3);
    EXPECT_EQ(form_->RemindCount, 3);
    EXPECT_EQ(AppStatus, 0);
    // Messages other than WM_ROOM_CMD answer 0.
    EXPECT_EQ(AsOtherProgram([] { return platform::bus::SendMessageTimeout(Room(), 1124, 1, 0, 3000); }), 0);
}

TEST_F(RoomEndpoint, CopyDataReachesItsOperationsAndTheLiveResultIsReadLeniently) {
    EXPECT_EQ(Copy(ROOM_COPY_SET_LIVE_INFO, QStringLiteral("{\"liveStatus\":1}")), 0);
    EXPECT_EQ(Copy(ROOM_COPY_ADD_BARRAGE, QStringLiteral("你好")), 0);
    EXPECT_EQ(Copy(ROOM_COPY_SIGN_CODE, QString()), 0);
    EXPECT_EQ(Copy(ROOM_COPY_SET_LANG, QStringLiteral("en")), 0);
    EXPECT_EQ(Copy(ROOM_COPY_LIVE_RESULT, QStringLiteral(R"({"Type":2,"Code":-1,"Msg":"失败"})")), 0);
    EXPECT_EQ(Copy(ROOM_COPY_LIVE_RESULT, QStringLiteral(R"({"Type":"1","Code":"0","Msg":""})")), 0);
    EXPECT_EQ(Copy(ROOM_COPY_LIVE_RESULT, streamfront::LiveResultJson(2, 1, QStringLiteral("OK"))), 0);
    for (const char* malformed : {"not json", "[1]", R"({"Type":2,"Msg":"x"})", R"({"Type":"two","Code":0,"Msg":""})",
                                  R"({"Type":2,"Code":1,"Msg":3})"})
        EXPECT_EQ(Copy(ROOM_COPY_LIVE_RESULT, QString::fromUtf8(malformed)), 0) << malformed;
    // An odd last byte is not part of the text.
    std::vector<std::uint8_t> odd = Utf16Bytes(QStringLiteral("ab"));
    odd.push_back(0x41);
    EXPECT_EQ(Copy(ROOM_COPY_ADD_BARRAGE, odd), 0);
    EXPECT_EQ(form_->calls, (std::vector<std::string>{
                                "SetLiveInfo({\"liveStatus\":1})", "AddBarrage(你好)", "ShowSignCode()",
                                "NotifyLiveStatus(2,-1,失败)", "ApplyLiveResult(2,-1,失败)",
                                "NotifyLiveStatus(1,0,)", "ApplyLiveResult(1,0,)", "NotifyLiveStatus(2,1,OK)",
                                "ApplyLiveResult(2,1,OK)", "AddBarrage(ab)"}));
}

TEST_F(RoomEndpoint, LiveInfoIsWrittenIntoQorRoomsOwnCopyAtMostAsLongAsTheBlock) {
    EXPECT_EQ(Copy(ROOM_COPY_GET_LIVE_INFO, std::vector<std::uint8_t>(16, 0)), 0);
    EXPECT_EQ(form_->LiveInfoBlock, Utf16Bytes(QStringLiteral("{\"liveSt")));
    const QString whole = QStringLiteral(R"({"liveStatus":"1","recordStatus":"0"})");
    EXPECT_EQ(Copy(ROOM_COPY_GET_LIVE_INFO, std::vector<std::uint8_t>(4096, 0)), 0);
    EXPECT_EQ(form_->LiveInfoBlock, Utf16Bytes(whole));
    EXPECT_EQ(Copy(ROOM_COPY_GET_LIVE_INFO, std::vector<std::uint8_t>()), 0);
    EXPECT_TRUE(form_->LiveInfoBlock.empty());
}

TEST_F(RoomEndpoint, AnExitWithoutALessonClosesAtOnce) {
    form_->show();
    EXPECT_EQ(Command(ROOM_CMD_APP_STATUS, ROOM_EXIT_REQUEST), 1);
    EXPECT_TRUE(ExitFlag);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_TRUE(questions_.empty());
}

TEST_F(RoomEndpoint, AnExitDuringALessonAsksWhileTheEndpointServesOthers) {
    Command(ROOM_CMD_APP_STATUS, 2);
    form_->DockMode = 1;
    form_->show();
    std::optional<LRESULT> exit_reply = 99;
    std::optional<LRESULT> poll_reply;
    answer_ = [&] {
        // The question is open: the 300 ms sender gives up, and a lesson poll is answered meanwhile.
        std::thread poll([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            poll_reply = platform::bus::SendMessageTimeout(Room(), WM_ROOM_CMD, ROOM_CMD_LESSON_STATE, 0, 3000);
        });
        suite_test::PumpUntil([&] { return poll_reply.has_value(); }, 3000);
        poll.join();
        return 7;
    };
    exit_reply = Command(ROOM_CMD_APP_STATUS, ROOM_EXIT_REQUEST, 300);
    EXPECT_FALSE(exit_reply);
    EXPECT_EQ(poll_reply, 1);
    EXPECT_EQ(questions_, std::vector<QString>{QStringLiteral("当前正在上课，是否要下课并退出？")});
    suite_test::PumpUntil([&] { return !answer_ || questions_.size() == 1; }, 100);
    EXPECT_FALSE(ExitFlag);
    EXPECT_TRUE(form_->isVisible());

    answer_ = [] { return 6; };
    EXPECT_EQ(Command(ROOM_CMD_APP_STATUS, ROOM_EXIT_REQUEST), 1);
    EXPECT_TRUE(ExitFlag);
    EXPECT_FALSE(form_->isVisible());
}

TEST_F(RoomEndpoint, ASecondExitAnsweredYesInsideTheFirstQuestionEndsOnceTheHandlersReturn) {
    Command(ROOM_CMD_APP_STATUS, 2);
    form_->show();
    int depth = 0;
    answer_ = [&] {
        if (++depth > 1)
            return 6;  // the inner question
        std::optional<LRESULT> inner;
        std::thread second([&] {
            inner = platform::bus::SendMessageTimeout(Room(), WM_ROOM_CMD, ROOM_CMD_APP_STATUS, ROOM_EXIT_REQUEST, 3000);
        });
        suite_test::PumpUntil([&] { return inner.has_value(); }, 3000);
        second.join();
        EXPECT_EQ(inner, 1);
        EXPECT_FALSE(form_->isVisible());
        return 7;  // the outer question, answered after the form is already closed
    };
    // The outer question was answered "no" after the inner exit had closed the form.
    EXPECT_EQ(Command(ROOM_CMD_APP_STATUS, ROOM_EXIT_REQUEST), 0);
    EXPECT_EQ(depth, 2);
    EXPECT_TRUE(ExitFlag);
    EXPECT_FALSE(form_->isVisible());
}

}  // namespace
}  // namespace room
