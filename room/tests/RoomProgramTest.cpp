// The QorRoom program as a host meets it: the real binary, copied into a folder of its own, on a private
// bus beside this process, which holds "WM_VENTA_QOR" as a host does. Its message boxes are found by title
// and answered with Enter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RecordingEndpoint.h"
#include "ScopedBusDir.h"
#include "ScratchFolder.h"
#include "Waiting.h"
#include "platform/bus/Bus.h"
#include "platform/process/Process.h"
#include "platform/x11/Keys.h"
#include "platform/x11/Windows.h"
#include "platform/x11/tests/TestWindow.h"

namespace room {
namespace {

namespace fs = std::filesystem;
using platform::process::ProcessHandle;

constexpr int kExitTimeoutMs = 10000;

class RoomProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::copy_file(QORROOM_BINARY, folder_ / "QorRoom");
        fs::permissions(folder_ / "QorRoom", fs::perms::owner_all);
    }
    void TearDown() override {
        for (ProcessHandle& child : running_)
            child.Terminate();
    }

    ProcessHandle& StartRoom() {
        std::optional<ProcessHandle> child = platform::process::Start(folder_ / "QorRoom", folder_.path());
        EXPECT_TRUE(child);
        running_.push_back(child ? std::move(*child) : ProcessHandle());
        return running_.back();
    }

    void WriteSettings(const std::string& text) {
        std::ofstream(folder_ / "Sys.bin") << text;
    }

    // Waits for a top-level window of that title and presses Enter in it until it is gone.
    static bool AnswerBox(const std::string& title) {
        platform::x11::WindowId box = 0;
        if (!suite_test::WaitUntil([&] { return (box = platform::x11::FindWindow("", title)) != 0; }, 10000))
            return false;
        return suite_test::WaitUntil(
            [&] {
                if (!platform::x11::IsWindow(box))
                    return true;
                platform::x11::ActivateWindow(box);
                if (platform::x11::ActiveWindow() == box) {
                    platform::x11::SendKeyEvent(platform::x11::VK_RETURN, true);
                    platform::x11::SendKeyEvent(platform::x11::VK_RETURN, false);
                }
                return false;
            },
            10000);
    }

    // Serves this thread's endpoints until the child ends.
    static std::optional<int> ServeUntilExit(ProcessHandle& child) {
        std::optional<int> status;
        suite_test::WaitUntil(
            [&] {
                platform::bus::ProcessMessages(10);
                return (status = child.Wait(0)).has_value();
            },
            kExitTimeoutMs);
        return status;
    }

    suite_test::ScopedBusDir bus_dir_;
    ScratchFolder folder_{"qorroom"};
    std::vector<ProcessHandle> running_;
};

TEST_F(RoomProgram, WithoutAHostItShowsOneBoxAndEnds) {
    ProcessHandle& room = StartRoom();
    EXPECT_TRUE(AnswerBox("提醒：禁止独立启动。"));
    EXPECT_EQ(room.Wait(kExitTimeoutMs), 0);
    EXPECT_FALSE(platform::bus::MutexExists("WM_VENTA_QOR"));
    EXPECT_FALSE(fs::exists(folder_ / "Sys.bin"));
}

TEST_F(RoomProgram, ASecondInstanceShowsItsBoxBroadcastsAndLeavesTheFirstAlone) {
    const platform::bus::NamedMutex host = platform::bus::CreateMutex("WM_VENTA_QOR");
    ASSERT_TRUE(host.IsHeld());
    WriteSettings(R"(<?xml version="1.0"?><qor3 title="" host="srv" school="0" roomId="1" marginRight="0" )"
                  R"(marginBottom="0"/>)");
    const platform::bus::UINT room_message = platform::bus::RegisterWindowMessage("WM_VENTA_QOR_ROOM");
    suite_test::RecordingEndpoint listener("Listener", "Listener");
    ProcessHandle& first = StartRoom();
    ASSERT_TRUE(suite_test::WaitUntil([] { return platform::bus::MutexExists("WM_VENTA_QOR_ROOM"); }));

    ProcessHandle& second = StartRoom();
    EXPECT_TRUE(AnswerBox("提醒：禁止多次运行。"));
    EXPECT_EQ(ServeUntilExit(second), 0);
    EXPECT_TRUE(suite_test::WaitUntil([&] {
        platform::bus::ProcessMessages(10);
        for (const auto& message : listener.Messages())
            if (message.msg == room_message)
                return true;
        return false;
    }));
    EXPECT_TRUE(first.IsRunning());
    EXPECT_TRUE(platform::bus::MutexExists("WM_VENTA_QOR_ROOM"));
}

TEST_F(RoomProgram, AMalformedSettingsFileShowsTheFailureAndEnds) {
    const platform::bus::NamedMutex host = platform::bus::CreateMutex("WM_VENTA_QOR");
    WriteSettings(R"(<qor3 host="srv" school="0" roomId="1" marginRight="0" marginBottom="0"/>)");
    ProcessHandle& room = StartRoom();
    EXPECT_TRUE(AnswerBox("QorRoom"));
    EXPECT_EQ(room.Wait(kExitTimeoutMs), 0);
}

TEST_F(RoomProgram, ItsOverlayShowsAndLetsEveryClickThroughWhileNothingOfItIsShown) {
    const platform::bus::NamedMutex host = platform::bus::CreateMutex("WM_VENTA_QOR");
    // A host window without automatic entry: nothing docks, nothing of the overlay shows.
    suite_test::RecordingEndpoint nav("FMTNavMainForm", "NavMainForm");
    suite_test::RecordingEndpoint skylo("FMTSkyloForm", "SkyloForm");
    WriteSettings(R"(<?xml version="1.0"?><qor3 title="" host="srv" school="0" roomId="1" marginRight="0" )"
                  R"(marginBottom="0" isAutoEnter="false"/>)");
    platform::x11::test_support::TestWindow below;
    ASSERT_TRUE(below.Show());
    ASSERT_TRUE(platform::x11::PlaceWindow(
        below.id(), {platform::x11::Rect{300, 300, 700, 600}, platform::x11::Stacking::Top, false, true}));
    StartRoom();
    platform::x11::WindowId overlay = 0;
    ASSERT_TRUE(suite_test::WaitUntil(
        [&] {
            platform::bus::ProcessMessages(10);
            overlay = platform::x11::FindWindow("FMTRoomMainForm", "RoomMainForm");
            return overlay != 0 && platform::x11::IsWindowVisible(overlay);
        },
        10000));
    const std::optional<platform::x11::WindowInfo> info = platform::x11::Describe(overlay);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->geometry.left <= 500 && info->geometry.right > 500 && info->geometry.top <= 450 &&
                info->geometry.bottom > 450);
    // Past its first tick.
    suite_test::WaitUntil(
        [] {
            platform::bus::ProcessMessages(10);
            return false;
        },
        1500);
    ASSERT_TRUE(platform::x11::ClickAt({500, 450}));
    EXPECT_EQ(below.Collect(2000).pressed_buttons.size(), 1u);
}

}  // namespace
}  // namespace room
