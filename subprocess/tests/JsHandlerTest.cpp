// TJsHandler against fake peers: QorRoom's room form, Skylo and Orvel as bus endpoints, the page window and
// slide shows in the fake window system, the folder dialog answered by the test.
#include "subprocess/JsHandler.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "EndpointThread.h"
#include "NetTestTree.h"
#include "PulseTestServer.h"
#include "RecordingEndpoint.h"
#include "ScopedBusDir.h"
#include "ScreenFixture.h"
#include "platform/x11/Keys.h"
#include "room/RoomCommands.h"
#include "streamfront/SkyloCommands.h"
#include "subprocess/Delay.h"

namespace subprocess {
namespace {

namespace bus = platform::bus;
using platform::x11::FakeWindowSystem;
using test::Window;
using suite_test::EndpointThread;
using suite_test::ReceivedCopyData;
using suite_test::ReceivedMessage;
using suite_test::Utf16Bytes;

class SubProcessJsHandler : public test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        SetDelaySleep([] {});
        ASSERT_TRUE(folder_.isValid());
    }
    void TearDown() override {
        SetDelaySleep({});
        ScreenTest::TearDown();
    }

    QString Settings(const QByteArray& xml) {
        const QString path = folder_.filePath(QStringLiteral("Sys.bin"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml);
        return path;
    }
    TJsHandler Handler(FolderDialog dialog = {}) {
        JsHandlerOptions options;
        options.settings_path = Settings(R"(<?xml version="1.0"?><qor3 roomIp="10.9.8.7"/>)");
        options.folder_dialog = dialog ? std::move(dialog) : [](platform::x11::WindowId) {
            ADD_FAILURE() << "no dialog expected";
            return std::optional<QString>();
        };
        return TJsHandler(options);
    }

    suite_test::ScopedBusDir bus_dir_;
    QTemporaryDir folder_;
};

TEST_F(SubProcessJsHandler, EveryCallReachesItsPeerAsItsTableRowSays) {
    EndpointThread room(room::kRoomFormClass, room::kRoomFormCaption);
    EndpointThread skylo(streamfront::kSkyloFormClass, streamfront::kSkyloFormCaption);
    EndpointThread nav("FMTNavMainForm", "NavMainForm");
    TJsHandler handler = Handler();
    const QString long_text(5000, QChar(u'长'));

    struct Row {
        const char* what;
        std::function<QString()> call;
        const EndpointThread* peer;
        std::optional<ReceivedMessage> message;  // else copy data of wParam copy_command with text
        bus::WPARAM copy_command = 0;
        QString text;
        QString result;
    };
    auto none = [](std::function<void()> call) {
        return [call] {
            call();
            return QString();
        };
    };
    const Row rows[] = {
        {"OnMenuSelect", none([&] { handler.OnMenuSelect(5); }), &room, ReceivedMessage{1224, 3, 5}},
        {"CloseWindow", none([&] { handler.CloseWindow(); }), &room, ReceivedMessage{1224, 0, 0}},
        {"ClearBarrage", none([&] { handler.ClearBarrage(); }), &room, ReceivedMessage{1224, 6, 0}},
        {"AskRemind", none([&] { handler.AskRemind(-3); }), &room, ReceivedMessage{1224, 7, -3}},
        {"SetLiveInfo", none([&] { handler.SetLiveInfo(long_text); }), &room, {}, 4, long_text},
        {"SetLiveInfo empty", none([&] { handler.SetLiveInfo({}); }), &room, {}, 4, {}},
        {"AddBarrage", none([&] { handler.AddBarrage(QStringLiteral("老师好")); }), &room, {}, 5, "老师好"},
        {"SetScreenInfo", none([&] { handler.SetScreenInfo("{\"a\":1}"); }), &room, {}, 8, "{\"a\":1}"},
        {"ShowSignCode", none([&] { handler.ShowSignCode("1234"); }), &room, {}, 10, "1234"},
        {"SetLang", none([&] { handler.SetLang("en"); }), &room, {}, 11, "en"},
        {"SetStudentInfo", none([&] { handler.SetStudentInfo("[\"张三\"]"); }), &skylo, {}, 4, "[\"张三\"]"},
        {"SetProjectionStatus", [&] { return handler.SetProjectionStatus(1); }, &skylo, ReceivedMessage{1124, 1, 1},
         0, {}, "10.9.8.7"},
        {"SetInternalLiveStatus", [&] { return handler.SetInternalLiveStatus(0); }, &skylo,
         ReceivedMessage{1124, 2, 0}, 0, {}, "10.9.8.7"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::size_t messages_before = row.peer->Messages().size();
        const std::size_t copies_before = row.peer->CopyDatas().size();
        EXPECT_EQ(row.call(), row.result);
        const auto messages = row.peer->Messages();
        const auto copies = row.peer->CopyDatas();
        if (row.message) {
            ASSERT_EQ(messages.size(), messages_before + 1);
            EXPECT_EQ(messages.back().msg, row.message->msg);
            EXPECT_EQ(messages.back().w_param, row.message->w_param);
            EXPECT_EQ(messages.back().l_param, row.message->l_param);
            EXPECT_EQ(copies.size(), copies_before);
        } else {
            ASSERT_EQ(copies.size(), copies_before + 1);
            EXPECT_EQ(copies.back().w_param, row.copy_command);
            EXPECT_EQ(copies.back().dw_data, 12u);
            EXPECT_EQ(copies.back().bytes, Utf16Bytes(row.text));
            EXPECT_EQ(messages.size(), messages_before);
        }
    }
    // Nothing strayed to another peer: Orvel only hears the application status.
    EXPECT_TRUE(nav.Messages().empty());
    EXPECT_TRUE(nav.CopyDatas().empty());
    handler.OnCountdown(7);
    EXPECT_EQ(room.Messages().size() + room.CopyDatas().size(), 10u);
    EXPECT_EQ(skylo.Messages().size() + skylo.CopyDatas().size(), 3u);
}

TEST_F(SubProcessJsHandler, AppStatusGoesToTheRoomFormThenOrvelOnlyWhileQorRoomRuns) {
    TJsHandler handler = Handler();
    {
        EndpointThread nav("FMTNavMainForm", "NavMainForm");
        handler.OnAppStatus(1);
        EXPECT_TRUE(nav.Messages().empty());
    }
    EndpointThread room(room::kRoomFormClass, room::kRoomFormCaption);
    EndpointThread nav("FMTNavMainForm", "NavMainForm");
    handler.OnAppStatus(3);
    ASSERT_EQ(room.Messages().size(), 1u);
    ASSERT_EQ(nav.Messages().size(), 1u);
    EXPECT_EQ(room.Messages()[0].msg, 1224u);
    EXPECT_EQ(room.Messages()[0].w_param, 2u);
    EXPECT_EQ(room.Messages()[0].l_param, 3);
    EXPECT_EQ(nav.Messages()[0].msg, 1324u);
    EXPECT_EQ(nav.Messages()[0].w_param, 2u);
    EXPECT_EQ(nav.Messages()[0].l_param, 3);
}

TEST_F(SubProcessJsHandler, SkyloStatusesNeedSkyloButNotItsAnswer) {
    TJsHandler handler = Handler();
    EXPECT_EQ(handler.SetProjectionStatus(1), "");
    EXPECT_EQ(handler.SetInternalLiveStatus(1), "");
    // An endpoint of this thread's that is not served meanwhile: it never answers.
    std::atomic<bool> stop = false;
    std::atomic<bool> registered = false;
    std::thread silent([&] {
        bus::Endpoint skylo(streamfront::kSkyloFormClass, streamfront::kSkyloFormCaption);
        registered = true;
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    while (!registered)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(handler.SetProjectionStatus(1), "10.9.8.7");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));
    stop = true;
    silent.join();
}

TEST_F(SubProcessJsHandler, TextsBeyondOneCopyAreNotSentAndShortOnesCarryNothingOfThem) {
    EndpointThread room(room::kRoomFormClass, room::kRoomFormCaption);
    TJsHandler handler = Handler();
    handler.AddBarrage(QString(kMaxCopyTextUnits, QChar(u'字')));
    handler.AddBarrage(QString(kMaxCopyTextUnits + 1, QChar(u'x')));
    handler.AddBarrage(QStringLiteral("ab"));
    const auto copies = room.CopyDatas();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].bytes.size(), 2u * kMaxCopyTextUnits);
    EXPECT_EQ(copies[1].bytes, Utf16Bytes(QStringLiteral("ab")));
}

TEST_F(SubProcessJsHandler, RoomIpComesFromTheSettingsRootElseTheLocalAddress) {
    suite_test::NetTestTree machine;
    machine.Add({.name = "eth0", .index = 2, .bus = "pci", .addresses = {"192.168.7.7"}, .gateways = {"192.168.7.1"}});
    struct Case {
        const char* what;
        std::optional<QByteArray> xml;
        QString room_ip;
    };
    const Case cases[] = {
        {"named", R"(<qor3 roomIp="10.1.2.3" host="h"/>)", "10.1.2.3"},
        {"empty attribute", R"(<?xml version="1.0"?><qor3 roomIp=""><video/></qor3>)", ""},
        {"other root, no attribute", R"(<settings host="h"/>)", "192.168.7.7"},
        {"malformed", R"(<qor3 roomIp="10.1.2.3">)", "192.168.7.7"},
        {"empty file", QByteArray(), "192.168.7.7"},
        {"missing", std::nullopt, "192.168.7.7"},
    };
    for (const Case& c : cases) {
        JsHandlerOptions options;
        options.settings_path =
            c.xml ? Settings(*c.xml) : folder_.filePath(QStringLiteral("absent/Sys.bin"));
        options.adapters = machine.Sources();
        EXPECT_EQ(TJsHandler(options).roomIp(), c.room_ip) << c.what;
    }
}

TEST_F(SubProcessJsHandler, PageTurnsGoToTheSlideShowForwardOnlyForTwo) {
    TJsHandler handler = Handler();
    handler.TurnPptPage(2);
    EXPECT_TRUE(fake_->keys().empty());
    const auto show = fake_->Add(Window("screenClass", "PowerPoint 幻灯片放映 - [课件.pptx]"));
    for (const auto& [value, key] : {std::pair{2, platform::x11::VK_NEXT}, {0, platform::x11::VK_PRIOR},
                                     {1, platform::x11::VK_PRIOR}, {3, platform::x11::VK_PRIOR}}) {
        const std::size_t before = fake_->keys().size();
        handler.TurnPptPage(value);
        const auto keys = fake_->keys();
        ASSERT_EQ(keys.size(), before + 2) << value;
        EXPECT_EQ(keys[before], (FakeWindowSystem::KeyRecord{key, true, show})) << value;
        EXPECT_EQ(keys[before + 1], (FakeWindowSystem::KeyRecord{key, false, show})) << value;
    }
}

TEST_F(SubProcessJsHandler, SelectDirAsksOverThePageWindowOnly) {
    std::optional<QString> answer;
    platform::x11::WindowId owner = 0;
    TJsHandler handler = Handler([&](platform::x11::WindowId window) {
        owner = window;
        return answer;
    });
    answer = QStringLiteral("/home/t/x");
    EXPECT_EQ(Handler().SelectDir(), "");  // no page window: no dialog

    const auto page = fake_->Add(Window("FMTMainBrowserForm", "课堂"));
    struct Case {
        std::optional<QString> chosen;
        QString result;
    };
    const Case cases[] = {
        {"/home/t/课件", "/home/t/课件"}, {"/home/t/x/", "/home/t/x"}, {"/", "/"}, {std::nullopt, ""}, {"", ""},
    };
    for (const Case& c : cases) {
        answer = c.chosen;
        EXPECT_EQ(handler.SelectDir(), c.result) << c.chosen.value_or("(cancel)").toStdString();
        EXPECT_EQ(owner, page);
    }
}

TEST_F(SubProcessJsHandler, LiveInfoListsTheDevicesOnceBuilt) {
    TJsHandler handler = Handler();
    QString first;
    {
        suite_test::PulseTestServer pulse({"CI Microphone"});
        ASSERT_TRUE(pulse.IsRunning()) << pulse.Error();
        first = handler.GetLiveInfo();
    }
    EXPECT_TRUE(first.startsWith(QStringLiteral("{\"micphones\":[\"CI Microphone\"],\"cameras\":[")))
        << first.toStdString();
    EXPECT_TRUE(first.endsWith(QStringLiteral("]}")));
    suite_test::PulseTestServer more({"CI Microphone", "Second Microphone"});
    ASSERT_TRUE(more.IsRunning()) << more.Error();
    EXPECT_EQ(handler.GetLiveInfo(), first);
}

}  // namespace
}  // namespace subprocess
