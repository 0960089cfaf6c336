// Orvel's entry in this process: the second start and a start that fails end with the message shown and 0.
#include "shell/WinMain.h"

#include <QTemporaryDir>

#include <fstream>

#include <gtest/gtest.h>

#include "Common/Utils.h"
#include "platform/bus/Bus.h"
#include "platform/displays/FakeDisplays.h"

namespace {

namespace bus = platform::bus;

struct Shown {
    QString text;
    QString caption;
};

class ShellEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        shell::SetMessageDisplay([this](const QString& text, const QString& caption) {
            shown_.push_back({text, caption});
        });
        common::SetAppPathOverride(folder_.path() + "/");
        setenv("TMPDIR", folder_.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override {
        shell::SetMessageDisplay({});
        common::SetAppPathOverride(QString());
        platform::displays::SetBackend(nullptr);
    }
    int Run() {
        static char name[] = "Orvel";
        static char platform[] = "-platform";
        static char offscreen[] = "offscreen";
        char* argv[] = {name, platform, offscreen, nullptr};
        return shell::WinMain(3, argv);
    }

    QTemporaryDir folder_;
    std::vector<Shown> shown_;
};

TEST_F(ShellEntry, SecondStartShowsTheNoticeBroadcastsAndEnds) {
    const bus::NamedMutex other = bus::CreateMutex("WM_VENTA_QOR");  // Kelvane or another Orvel
    ASSERT_TRUE(other.IsHeld());
    bus::Endpoint listener("SuiteListener", "listener");
    const bus::UINT message = bus::RegisterWindowMessage("WM_VENTA_QOR");
    int heard = 0;
    listener.SetMessageHandler([&](bus::UINT msg, bus::WPARAM, bus::LPARAM) -> bus::LRESULT {
        heard += msg == message ? 1 : 0;
        return 0;
    });
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, QStringLiteral("您已经起动了本程序!"));
    EXPECT_EQ(shown_[0].caption, QStringLiteral("提醒：禁止多次运行。"));
    for (int i = 0; i < 50 && heard == 0; ++i) {
        bus::ProcessMessages(20);
    }
    EXPECT_EQ(heard, 1);
}

TEST_F(ShellEntry, BadSettingsStopTheStartWithTheErrorShown) {
    platform::displays::Monitor primary;
    primary.name = "P";
    primary.primary = true;
    primary.bounds = primary.work_area = {0, 0, 1920, 1080};
    platform::displays::UseFakeMonitors({primary});
    std::ofstream((folder_.path() + "/Orvel.bin").toStdString()) << "<orvel maxWidth=\"abc\"/>";
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_TRUE(shown_[0].text.contains("maxWidth")) << shown_[0].text.toStdString();
}

TEST_F(ShellEntry, NoPrimaryDisplayStopsTheStart) {
    platform::displays::UseFakeMonitors({});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(shown_.size(), 1u);
}

}  // namespace
