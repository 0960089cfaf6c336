// The room form's construction and the Skylo launcher, in process: the program folder is a scratch folder,
// dialogs are answered by the test, the displays are fake.
#include "room/RoomMainForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "Common/NvDialog.h"
#include "RecordingEndpoint.h"
#include "ScopedBusDir.h"
#include "ScratchFolder.h"
#include "Waiting.h"
#include "platform/bus/QtBus.h"
#include "platform/displays/FakeDisplays.h"
#include "room/Dialogs.h"
#include "room/DisplayList.h"
#include "room/SysConfig.h"
#include "room/SysConfigForm.h"
#include "room/Utils.h"

namespace room {
namespace {

namespace fs = std::filesystem;

const char* const kSettings = R"(<?xml version="1.0"?><qor3 title="" host="srv" school="0" roomId="1" )"
                              R"(marginRight="0" marginBottom="0"/>)";

class RoomForm : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::displays::UseFakeMonitors({platform::displays::MonitorAt("TEACH1", 0, 1920, 1080, true, 144)});
        EnumDisplays();
        common::SetAppPathOverride(QString::fromStdString(folder_.path().string()));
        SetDialogFunction([this](const QString& text, int, TMsgDlgButtons, TMsgDlgBtn) {
            shown_.push_back(text);
            return 1;
        });
        adapter_ = std::make_unique<platform::bus::QtBusAdapter>();
    }
    void TearDown() override {
        if (SkyloProcess)
            SkyloProcess->Terminate();
        SkyloProcess.reset();
        adapter_.reset();
        SetDialogFunction({});
        common::SetAppPathOverride(QString());
        SysConfig.reset();
        platform::displays::SetBackend(nullptr);
    }
    void WriteSettings() { std::ofstream(folder_ / "Sys.bin") << kSettings; }
    void CopySkylo() {
        fs::copy_file(SKYLO_BINARY, folder_ / "Skylo");
        fs::permissions(folder_ / "Skylo", fs::perms::owner_all);
    }

    suite_test::ScopedBusDir bus_dir_;
    ScratchFolder folder_{"room-form"};
    std::vector<QString> shown_;
    std::unique_ptr<platform::bus::QtBusAdapter> adapter_;
};

TEST_F(RoomForm, CoversThePrimaryWorkAreaInLogicalUnits) {
    WriteSettings();
    suite_test::RecordingEndpoint skylo("FMTSkyloForm", "SkyloForm");
    TRoomMainForm form;
    EXPECT_FALSE(form.TerminateRequested());
    EXPECT_EQ(form.objectName(), "RoomMainForm");
    EXPECT_EQ(form.geometry(), QRect(0, 0, 1280, 693));
    ASSERT_TRUE(SysConfig);
    EXPECT_EQ(SysConfig->host, "srv");
}

TEST_F(RoomForm, ARunningSkyloIsNotStartedAgain) {
    WriteSettings();
    CopySkylo();
    suite_test::RecordingEndpoint skylo("FMTSkyloForm", "SkyloForm");
    TRoomMainForm form;
    suite_test::PumpFor(800);
    EXPECT_FALSE(SkyloProcess);
    EXPECT_TRUE(shown_.empty());
}

TEST_F(RoomForm, WithoutSkyloItsProgramStartsOnceAfterHalfASecond) {
    WriteSettings();
    CopySkylo();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TRoomMainForm form;
    suite_test::PumpFor(300);
    EXPECT_FALSE(SkyloProcess);
    ASSERT_TRUE(suite_test::PumpUntil([] { return SkyloProcess.has_value(); }, 3000));
    EXPECT_TRUE(SkyloProcess->IsValid());
    EXPECT_TRUE(suite_test::PumpUntil(
        [] { return platform::bus::FindWindow("FMTSkyloForm", "SkyloForm") != platform::bus::kNoWindow; }, 10000));
    const pid_t started = SkyloProcess->Pid();
    suite_test::PumpFor(600);
    EXPECT_EQ(SkyloProcess->Pid(), started);
    EXPECT_TRUE(shown_.empty());
}

TEST_F(RoomForm, AMissingSkyloProgramShowsTheErrorAndTheClientRunsOn) {
    WriteSettings();
    TRoomMainForm form;
    ASSERT_TRUE(suite_test::PumpUntil([this] { return !shown_.empty(); }, 3000));
    EXPECT_EQ(shown_, std::vector<QString>{QStringLiteral("没有找到直播&投屏模块，请与技术人员联系！")});
    EXPECT_FALSE(SkyloProcess);
    EXPECT_FALSE(form.TerminateRequested());
    EXPECT_FALSE(form.StartStreamingProgram());
}

TEST_F(RoomForm, ACancelledFirstRunEndsTheStartWithoutAFile) {
    suite_test::RecordingEndpoint skylo("FMTSkyloForm", "SkyloForm");
    QTimer::singleShot(0, [] {
        if (SysConfigForm)
            SysConfigForm->CancelBtn->click();
    });
    TRoomMainForm form;
    EXPECT_TRUE(form.TerminateRequested());
    EXPECT_FALSE(fs::exists(folder_ / "Sys.bin"));
    EXPECT_FALSE(SysConfig);
    // The queued quit is for the program's event loop; let it pass without one.
    QCoreApplication::removePostedEvents(QCoreApplication::instance());
}

TEST_F(RoomForm, AConfirmedFirstRunSavesTheFileAndTheFormIsSized) {
    suite_test::RecordingEndpoint skylo("FMTSkyloForm", "SkyloForm");
    QTimer::singleShot(0, [] {
        ASSERT_TRUE(SysConfigForm);
        SysConfigForm->HostEdit->setText(QStringLiteral("srv"));
        SysConfigForm->OkBtn->click();
    });
    TRoomMainForm form;
    EXPECT_FALSE(form.TerminateRequested());
    EXPECT_TRUE(fs::exists(folder_ / "Sys.bin"));
    EXPECT_EQ(TSysConfig(QString::fromStdString((folder_ / "Sys.bin").string())).host, "srv");
    EXPECT_EQ(SysConfigForm, nullptr);
    EXPECT_EQ(form.geometry(), QRect(0, 0, 1280, 693));
}

TEST(RoomDialog, TheThreeCallFormsAndTheCloseBox) {
    platform::displays::Monitor primary;
    primary.name = "TEACH1";
    primary.primary = true;
    primary.bounds = {0, 0, 1920, 1080};
    primary.work_area = primary.bounds;
    platform::displays::UseFakeMonitors({primary});
    EnumDisplays();
    common::SetPrimaryWorkAreaHeightSource([] { return GetPrimaryDisplay()->WorkArea.Height(); });
    const auto press = [](const QString& caption) {
        QTimer::singleShot(50, [caption] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = dynamic_cast<common::TNvDialog*>(widget);
                if (!dialog || !dialog->isVisible())
                    continue;
                if (caption.isEmpty()) {
                    dialog->close();
                    return;
                }
                for (QPushButton* button : dialog->Buttons())
                    if (button->text() == caption)
                        button->click();
            }
        });
    };
    using common::MsgDlgButtons;
    press(QStringLiteral("是[&Y]"));
    EXPECT_EQ(ShowDialog(QStringLiteral("q"), 2, MsgDlgButtons({common::mbYes, common::mbNo}), common::mbYes), 6);
    press(common::MsgDlgButtonCaption(common::mbOK));
    EXPECT_EQ(ShowDialog(QStringLiteral("e"), 1, MsgDlgButtons({common::mbOK}), common::mbOK), 1);
    press(common::MsgDlgButtonCaption(common::mbOK));
    EXPECT_EQ(ShowDialog(QStringLiteral("i"), 3, MsgDlgButtons({common::mbOK, common::mbCancel}), common::mbCancel),
              1);
    press(QString());
    EXPECT_EQ(ShowDialog(QStringLiteral("i"), 3, MsgDlgButtons({common::mbOK, common::mbCancel}), common::mbCancel),
              2);
    common::SetPrimaryWorkAreaHeightSource({});
    platform::displays::SetBackend(nullptr);
}

TEST_F(RoomForm, ClosingKillsTheSkyloItStartedAndSparesOneItDidNot) {
    WriteSettings();
    CopySkylo();
    {
        TRoomMainForm form;
        ASSERT_TRUE(suite_test::PumpUntil([] { return SkyloProcess.has_value(); }, 3000));
        const pid_t started = SkyloProcess->Pid();
        form.close();
        EXPECT_FALSE(SkyloProcess);
        EXPECT_NE(::kill(started, 0), 0);
    }
    std::optional<platform::process::ProcessHandle> other =
        platform::process::Start(folder_ / "Skylo", folder_.path());
    ASSERT_TRUE(other);
    ASSERT_TRUE(suite_test::PumpUntil(
        [] { return platform::bus::FindWindow("FMTSkyloForm", "SkyloForm") != platform::bus::kNoWindow; }, 10000));
    {
        TRoomMainForm form;
        suite_test::PumpFor(700);
        EXPECT_FALSE(SkyloProcess);
        form.close();
    }
    EXPECT_TRUE(other->IsRunning());
    other->Terminate();
}

}  // namespace
}  // namespace room
