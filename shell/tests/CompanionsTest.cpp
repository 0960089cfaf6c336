// Starting and ending the companions against stand-in programs in a folder of the test's and stand-in
// endpoints on the bus.
#include "shell/Companions.h"

#include <signal.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "Common/Utils.h"
#include "platform/bus/Bus.h"
#include "platform/process/ProgramFiles.h"
#include "shell/Global.h"
#include "shell/NavMainForm.h"
#include "shell/tests/OrvelTestSupport.h"

namespace {

namespace bus = platform::bus;
namespace fs = std::filesystem;

class ShellCompanions : public shell::test_support::OrvelHostTest {
  protected:

    static bool Running(const std::optional<platform::process::ProcessHandle>& process) {
        return process && const_cast<platform::process::ProcessHandle&>(*process).IsRunning();
    }
};

TEST_F(ShellCompanions, MissingFilesStartNothingAndOnlySkyloComplains) {
    EXPECT_FALSE(shell::StartSkylo());
    shell::StartVistrel();
    shell::StartQorRoom();
    EXPECT_EQ(errors_, std::vector<QString>{QStringLiteral("没有找到直播&投屏模块，请与技术人员联系！")});
    EXPECT_FALSE(shell::SkyloProcess || shell::VistrelProcess || shell::QorRoomProcess);
}

TEST_F(ShellCompanions, StartsWhatIsMissingAndEndsWhatItStarted) {
    Provide("Skylo.exe");
    Provide("Vistrel.exe");
    Provide("QorRoomLive.exe");  // the third candidate is enough
    EXPECT_TRUE(shell::StartSkylo());
    shell::StartVistrel();
    shell::StartQorRoom();
    EXPECT_TRUE(Running(shell::SkyloProcess));
    EXPECT_TRUE(Running(shell::VistrelProcess));
    EXPECT_TRUE(Running(shell::QorRoomProcess));
    const pid_t skylo = shell::SkyloProcess->Pid();
    // QorRoom's window has gone: the kept QorRoom is ended with the others.
    EXPECT_TRUE(shell::EndCompanions());
    EXPECT_FALSE(shell::SkyloProcess.has_value());
    EXPECT_NE(::kill(skylo, 0), 0);
    EXPECT_FALSE(Running(shell::VistrelProcess));
    EXPECT_FALSE(Running(shell::QorRoomProcess));
}

TEST_F(ShellCompanions, ExistingWindowsAreNotStartedAgain) {
    Provide("Vistrel.exe");
    Provide("QorRoom.exe");
    bus::Endpoint vistrel("TVtMainForm", "VtMainForm");
    bus::Endpoint room("TRoomMainForm", "RoomMainForm");
    bus::Endpoint skylo("FMTSkyloForm", "SkyloForm");
    EXPECT_TRUE(shell::SkyloWindowExists());
    shell::StartVistrel();
    shell::StartQorRoom();
    EXPECT_FALSE(shell::VistrelProcess || shell::QorRoomProcess);
}

TEST_F(ShellCompanions, ExitWaitsForTheRoomsAnswer) {
    Provide("Skylo.exe");
    Provide("Vistrel.exe");
    Provide("QorRoom.exe");
    ASSERT_TRUE(shell::StartSkylo());
    shell::StartVistrel();
    shell::StartQorRoom();
    {
        // A room that never answers: its thread handles no messages.
        std::atomic<bool> done{false};
        std::thread silent([&] {
            bus::Endpoint room("TRoomMainForm", "RoomMainForm");
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        while (bus::FindWindow("", "RoomMainForm") == bus::kNoWindow) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(shell::EndCompanions());
        EXPECT_TRUE(Running(shell::SkyloProcess));
        EXPECT_TRUE(Running(shell::VistrelProcess));
        EXPECT_TRUE(Running(shell::QorRoomProcess));
        done = true;
        silent.join();
    }
    bus::Endpoint room("TRoomMainForm", "RoomMainForm");
    bus::UINT asked = 0;
    room.SetMessageHandler([&](bus::UINT msg, bus::WPARAM w, bus::LPARAM l) -> bus::LRESULT {
        asked = msg;
        return w == 2 && l == 3 ? 1 : 0;
    });
    EXPECT_TRUE(shell::EndCompanions());
    EXPECT_EQ(asked, 1224u);
    EXPECT_FALSE(shell::SkyloProcess.has_value());
    EXPECT_FALSE(Running(shell::VistrelProcess));
    EXPECT_TRUE(Running(shell::QorRoomProcess));  // it closes itself
}

TEST(ShellTray, MenuPositionIsLogicalAndAboveTheCursor) {
    EXPECT_EQ(shell::TrayMenuPosition(QPoint(1920, 1080), 150), QPoint(1280, 660));
    EXPECT_EQ(shell::TrayMenuPosition(QPoint(100, 30), 100), QPoint(100, -30));
}

}  // namespace
