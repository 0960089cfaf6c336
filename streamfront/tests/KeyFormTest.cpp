// The receiver's identity behind Skylo's commands, the key window and its close picture, with a fake
// VideoScreenStart, a made-up machine and a fake window system for the player window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "RecordingEndpoint.h"
#include "ScopedBusDir.h"
#include "Waiting.h"
#include "FakeEngines.h"
#include "NetTestTree.h"
#include "platform/bus/QtBus.h"
#include "platform/displays/FakeDisplays.h"
#include "platform/x11/FakeWindowSystem.h"
#include "streamfront/KeyForm.h"
#include "streamfront/MakeProjectionCode.h"
#include "streamfront/ProjectionCode.h"
#include "streamfront/ReceiverIdentity.h"
#include "streamfront/SkyloCommands.h"
#include "streamfront/SkyloForm.h"

namespace streamfront {
namespace {

using platform::bus::WPARAM;
using suite_test::Utf16Bytes;

struct StartCall {
    std::string service_name;
    std::array<std::uint8_t, 6> hardware_address{};
    int width = 0;
    int height = 0;
    std::u16string key_text;
};

// Records each start; fails with the receiver's text while `fail` is set.
struct FakeVideoScreen {
    std::vector<StartCall> calls;
    bool fail = false;
    AllowCallback on_allow;
    NameCallback on_name;

    VideoScreenStartFunction Function() {
        return [this](const std::string& name, const std::array<std::uint8_t, 6>& mac, int width, int height,
                      AllowCallback allow, NameCallback display_name, const std::u16string& key) {
            calls.push_back({name, mac, width, height, key});
            if (fail)
                throw std::runtime_error("init plist failed");
            on_allow = std::move(allow);
            on_name = std::move(display_name);
        };
    }
};

class KeyWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ProjectionCode.clear();
        tree_.Add({.name = "enp2s0", .index = 2, .hardware_address = "00:aa:bb:cc:dd:ee", .bus = "pci",
                   .addresses = {"192.168.1.23"}, .gateways = {"192.168.1.1"}});
        platform::displays::UseFakePrimaryMonitor(2560, 1440);
        auto windows = std::make_unique<platform::x11::FakeWindowSystem>();
        windows_ = windows.get();
        platform::x11::SetWindowSystem(std::move(windows));
        fakes_.engines.receiver = std::make_unique<ReceiverIdentity>(screen_.Function(), tree_.Sources());
        adapter_ = std::make_unique<platform::bus::QtBusAdapter>();
        form_ = std::make_unique<TSkyloForm>(fakes_.engines, [this](const QString& text) { shown_.push_back(text); });
        key_form_ = std::make_unique<TKeyForm>();
        SkyloForm = form_.get();
        KeyForm = key_form_.get();
    }

    void TearDown() override {
        SkyloForm = nullptr;
        KeyForm = nullptr;
        key_form_.reset();
        form_.reset();
        adapter_.reset();
        platform::x11::SetWindowSystem(nullptr);
        platform::displays::SetBackend(nullptr);
        ProjectionCode.clear();
    }

    void Copy(WPARAM command, const QString& text) {
        const std::vector<std::uint8_t> bytes = Utf16Bytes(text);
        TMessage message;
        message.Msg = WM_COPYDATA;
        message.WParam = command;
        message.CopyDataTag = platform::bus::IPC_COPYDATA_TAG;
        message.CopyData = bytes;
        form_->CustomWndProc(message);
    }

    platform::x11::WindowId AddPlayerWindow(bool visible) {
        platform::x11::WindowInfo info;
        info.class_name = "SDL_app";
        info.title = "Lumora";
        info.visible = visible;
        return windows_->Add(info);
    }

    suite_test::ScopedBusDir bus_dir_;
    suite_test::NetTestTree tree_;
    FakeVideoScreen screen_;
    testing::FakeEngines fakes_;
    platform::x11::FakeWindowSystem* windows_ = nullptr;
    std::vector<QString> shown_;
    std::unique_ptr<platform::bus::QtBusAdapter> adapter_;
    std::unique_ptr<TSkyloForm> form_;
    std::unique_ptr<TKeyForm> key_form_;
};

TEST_F(KeyWindow, NewCodeStartsTheReceiverAsOrvelAndShowsTheCode) {
    Copy(SKYLO_COPY_NEW_CODE, QString());
    ASSERT_EQ(screen_.calls.size(), 1u);
    const StartCall& call = screen_.calls[0];
    EXPECT_EQ(call.service_name, "VENTA_Orvel");
    EXPECT_EQ(call.hardware_address, (std::array<std::uint8_t, 6>{0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE}));
    EXPECT_EQ(call.width, 1920);
    EXPECT_EQ(call.height, 1080);
    ASSERT_EQ(ProjectionCode.size(), 6);
    EXPECT_EQ(ProjectionCodeAddress(ProjectionCode), 0x0117u);
    EXPECT_EQ(call.key_text, ProjectionCode.toStdU16String());
    EXPECT_TRUE(screen_.on_allow(u"192.168.1.77"));

    form_->KeyFormTick();
    EXPECT_TRUE(key_form_->isVisible());
    EXPECT_EQ(key_form_->windowTitle(), QStringLiteral("Lumora投屏"));
    EXPECT_EQ(key_form_->Code(), ProjectionCode);
    EXPECT_EQ(key_form_->size(), QSize(800, 520));
    EXPECT_FALSE(key_form_->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(key_form_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(KeyWindow, ReceiverNameStartsUnderTheSanitisedNameAndClearsTheCode) {
    Copy(SKYLO_COPY_NEW_CODE, QString());
    Copy(SKYLO_COPY_RECEIVER_NAME, QStringLiteral(R"({"ssid":"三年2班 Room"})"));
    ASSERT_EQ(screen_.calls.size(), 2u);
    EXPECT_EQ(screen_.calls[1].service_name, "VENTA_sn2bRoom");
    EXPECT_TRUE(screen_.calls[1].key_text.empty());
    EXPECT_TRUE(ProjectionCode.isEmpty());
    form_->KeyFormTick();
    EXPECT_FALSE(key_form_->isVisible());
}

TEST_F(KeyWindow, AFailingReceiverKeepsTheOldCodeAndWindowAndTheNextCommandRetries) {
    Copy(SKYLO_COPY_NEW_CODE, QString());
    const QString old_code = ProjectionCode;
    form_->KeyFormTick();
    screen_.fail = true;
    Copy(SKYLO_COPY_NEW_CODE, QString());
    EXPECT_EQ(shown_, std::vector<QString>{QStringLiteral("init plist failed")});
    EXPECT_EQ(ProjectionCode, old_code);
    form_->KeyFormTick();
    EXPECT_TRUE(key_form_->isVisible());
    EXPECT_EQ(key_form_->Code(), old_code);

    screen_.fail = false;
    Copy(SKYLO_COPY_RECEIVER_NAME, QStringLiteral(R"({"ssid":"Orvel"})"));
    EXPECT_EQ(screen_.calls.size(), 3u);
    EXPECT_TRUE(ProjectionCode.isEmpty());
}

TEST_F(KeyWindow, AnUnreadableAdapterListKeepsTheOldCode) {
    Copy(SKYLO_COPY_NEW_CODE, QString());
    const QString old_code = ProjectionCode;
    tree_.BreakInterfaceFolder();
    Copy(SKYLO_COPY_NEW_CODE, QString());
    EXPECT_EQ(shown_, std::vector<QString>{QStringLiteral("GetAdaptersInfo FAIL!")});
    EXPECT_EQ(ProjectionCode, old_code);
    EXPECT_EQ(screen_.calls.size(), 1u);
}

TEST_F(KeyWindow, ShowsWhileThePlayerWindowIsAbsentOrWithdrawnAndHidesWhileItIsShown) {
    Copy(SKYLO_COPY_NEW_CODE, QString());
    struct Step {
        const char* what;
        std::function<void()> change;
        bool key_visible;
    };
    platform::x11::WindowId player = 0;
    const Step steps[] = {
        {"no player window", [] {}, true},
        {"player window mapped", [&] { player = AddPlayerWindow(true); }, false},
        {"player window withdrawn", [&] { windows_->SetVisible(player, false); }, true},
        {"player window mapped again", [&] { windows_->SetVisible(player, true); }, false},
        {"player window gone", [&] { windows_->Remove(player); }, true},
        {"a new player window", [&] { player = AddPlayerWindow(true); }, false},
        {"code cleared", [&] { Copy(SKYLO_COPY_RECEIVER_NAME, QStringLiteral(R"({"ssid":"Orvel"})")); }, false},
        {"no code, no player window", [&] { windows_->Remove(player); }, false},
    };
    for (const Step& step : steps) {
        step.change();
        form_->KeyFormTick();
        EXPECT_EQ(key_form_->isVisible(), step.key_visible) << step.what;
    }
}

TEST_F(KeyWindow, WithProTheShownFormsFastTimerKeepsTheRule) {
    suite_test::RecordingEndpoint host("FMTTeamMainForm", "TeamMainForm");
    form_->MusicFile = QCoreApplication::applicationFilePath();  // only its presence counts here
    form_->ShowMusicWarning = [](const QString&) {};
    form_->StartWithPro = true;
    form_->show();
    EXPECT_FALSE(ProjectionCode.isEmpty());  // a code at once
    EXPECT_TRUE(suite_test::PumpUntil([&] { return key_form_->isVisible(); }, 1000));
    const platform::x11::WindowId player = AddPlayerWindow(true);
    EXPECT_TRUE(suite_test::PumpUntil([&] { return !key_form_->isVisible(); }, 1000));
    windows_->SetVisible(player, false);
    EXPECT_TRUE(suite_test::PumpUntil([&] { return key_form_->isVisible(); }, 1000));
}

TEST_F(KeyWindow, WithoutProTheShownFormSetsNoCodeAndTheKeyWindowStaysHidden) {
    suite_test::RecordingEndpoint host("FMTTeamMainForm", "TeamMainForm");
    form_->MusicFile = QCoreApplication::applicationFilePath();
    form_->ShowMusicWarning = [](const QString&) {};
    form_->show();
    suite_test::PumpFor(300);
    EXPECT_TRUE(ProjectionCode.isEmpty());
    EXPECT_FALSE(key_form_->isVisible());
}

TEST_F(KeyWindow, TheClosePictureClearsTheCodeWhileAHostRuns) {
    Copy(SKYLO_COPY_NEW_CODE, QString());
    form_->KeyFormTick();
    suite_test::RecordingEndpoint host("FMTKvMainForm", "KvMainForm");
    key_form_->ClickClose();
    ASSERT_EQ(screen_.calls.size(), 2u);
    EXPECT_EQ(screen_.calls[1].service_name, "VENTA_Orvel");
    EXPECT_TRUE(ProjectionCode.isEmpty());
    form_->KeyFormTick();
    EXPECT_FALSE(key_form_->isVisible());
    EXPECT_NE(form_->Handle(), platform::bus::kNoWindow);
}

TEST_F(KeyWindow, TheClosePictureEndsSkyloWithoutAHost) {
    Copy(SKYLO_COPY_NEW_CODE, QString());
    bool timed_out = false;
    QTimer::singleShot(0, [this] { key_form_->ClickClose(); });
    QTimer::singleShot(5000, [&] {
        timed_out = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(screen_.calls.size(), 1u);
}

TEST_F(KeyWindow, StreamLabelsComeFromTheAllowListOnTheReceiversThreads) {
    Copy(SKYLO_COPY_NEW_CODE, QString());
    Copy(SKYLO_COPY_ALLOW_LIST, QStringLiteral(R"([{"ip":"192.168.1.50","name":"第一组"}])"));
    ASSERT_TRUE(screen_.on_name);
    std::atomic<int> wrong = 0;
    std::vector<std::thread> receivers;
    for (int thread = 0; thread < 4; ++thread) {
        receivers.emplace_back([&] {
            for (int round = 0; round < 200; ++round) {
                if (screen_.on_name(u"192.168.1.50") != u"第一组" || !screen_.on_name(u"10.0.0.9").empty())
                    ++wrong;
            }
        });
    }
    for (int round = 0; round < 50; ++round)
        Copy(SKYLO_COPY_ALLOW_LIST, QStringLiteral(R"([{"ip":"10.0.0.%1","name":"x"}])").arg(round + 10));
    for (std::thread& receiver : receivers)
        receiver.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(ClientDisplayName(nullptr, u"192.168.1.50"), u"");
}

}  // namespace
}  // namespace streamfront
