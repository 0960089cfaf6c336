#include <atomic>
#include <thread>

#include "Kv/WinMain.h"
#include "KvFixture.h"
#include "platform/bus/Bus.h"
#include "platform/x11/FakeWindowSystem.h"

namespace kv {
namespace {

using ::testing::ElementsAre;
namespace bus = platform::bus;

// QorRoom's room form: answers the exit request after delay_ms with answer.
class RoomStandIn {
  public:
    RoomStandIn(int delay_ms, bus::LRESULT answer)
        : thread_([this, delay_ms, answer] {
              bus::Endpoint endpoint("FMTRoomMainForm", "RoomMainForm");
              endpoint.SetMessageHandler([&](bus::UINT msg, bus::WPARAM w, bus::LPARAM l) -> bus::LRESULT {
                  if (msg == 1224 && w == 2 && l == 3) {
                      ++exit_requests;
                      std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
                      return answer;
                  }
                  return 0;
              });
              ready = true;
              while (!stop) {
                  bus::ProcessMessages(20);
              }
          }) {
        while (!ready) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~RoomStandIn() {
        stop = true;
        thread_.join();
    }

    std::atomic<int> exit_requests{0};

  private:
    std::atomic<bool> ready{false};
    std::atomic<bool> stop{false};
    std::thread thread_;
};

class ExitTest : public KvTest {
  protected:
    // A running Kelvane with its stand-in Skylo and QorRoom started.
    std::unique_ptr<TKvMainForm> Start() {
        WriteSettings({"TEACH1", "TEACH2"});
        AddProgram("Skylo");
        AddProgram("QorRoom");
        UseMachine({MonitorAt("TEACH1", 0, true), MonitorAt("TEACH2", 1600), MonitorAt("MAIN", 3200)},
                   displays::TOPOLOGY_EXTEND);
        auto form = std::make_unique<TKvMainForm>(desktop_);
        EXPECT_TRUE(WaitUntil([&] { return form->Started(); }));
        EXPECT_TRUE(SkyloExecInfo && RoomExecInfo);
        return form;
    }

    static bool Gone(int pid) { return !std::filesystem::exists("/proc/" + std::to_string(pid)); }
};

TEST_F(ExitTest, IsAbandonedWhenQorRoomDoesNotAnswerIn300Ms) {
    auto form = Start();
    RoomStandIn room(500, 1);
    EXPECT_FALSE(form->FormClose());
    EXPECT_EQ(room.exit_requests, 1);
    EXPECT_TRUE(common::AppRunning);
    EXPECT_TRUE(SkyloExecInfo->IsRunning());
    EXPECT_TRUE(RoomExecInfo->IsRunning());
}

TEST_F(ExitTest, IsAbandonedWhenQorRoomRefuses) {
    auto form = Start();
    RoomStandIn room(0, 0);
    EXPECT_FALSE(form->FormClose());
    EXPECT_TRUE(common::AppRunning);
}

TEST_F(ExitTest, SparesAnAnsweringQorRoomWhileSkyloIsKilled) {
    auto form = Start();
    const int skylo = SkyloExecInfo->Pid();
    RoomStandIn room(0, 1);
    EXPECT_TRUE(form->FormClose());
    EXPECT_FALSE(common::AppRunning);
    EXPECT_FALSE(SkyloExecInfo.has_value());
    EXPECT_TRUE(Gone(skylo));
    EXPECT_TRUE(RoomExecInfo->IsRunning());
}

TEST_F(ExitTest, KillsTheKeptQorRoomWhenItsWindowIsGoneAndClosesTheSlideShow) {
    auto form = Start();
    SlideShowWin = 77;
    EXPECT_TRUE(form->FormClose());
    EXPECT_EQ(windows_->close_requests(), std::vector<platform::x11::WindowId>{77});
    SlideShowWin = 0;
    EXPECT_FALSE(RoomExecInfo->IsRunning());
    EXPECT_TRUE(RoomExecInfo.has_value());  // the handle stays in the record
    EXPECT_FALSE(SkyloExecInfo.has_value());
}

TEST_F(ExitTest, StartQorRoomTakesTheFirstFileThatExistsAndNotWhileItsWindowIs) {
    AddProgram("QorRoomLive");
    StartQorRoomProgram();
    ASSERT_TRUE(RoomExecInfo.has_value());
    EXPECT_TRUE(RoomExecInfo->IsRunning());
    const int live = RoomExecInfo->Pid();
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(live) + "/cwd"), app_folder_.path());
    RoomExecInfo->Terminate();
    RoomExecInfo.reset();

    RoomStandIn room(0, 1);
    StartQorRoomProgram();
    EXPECT_FALSE(RoomExecInfo.has_value());
}

TEST_F(KvTest, ASecondKelvaneShowsTheMessageBroadcastsAndEnds) {
    const bus::NamedMutex first = bus::CreateMutex("WM_VENTA_QOR");
    ASSERT_TRUE(first.IsHeld());
    const bus::UINT message = bus::RegisterWindowMessage("WM_VENTA_QOR");
    std::atomic<int> heard{0};
    bus::Endpoint listener("FMTListener", "Listener");
    listener.SetMessageHandler([&](bus::UINT msg, bus::WPARAM, bus::LPARAM) -> bus::LRESULT {
        if (msg == message) {
            ++heard;
        }
        return 0;
    });

    char name[] = "Kelvane";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(WinMain(1, argv, &desktop_), 0);
    EXPECT_THAT(boxes_, ElementsAre("您已经起动了本程序!|提醒：禁止多次运行。"));
    EXPECT_TRUE(WaitUntil([&] {
        bus::ProcessMessages(10);
        return heard > 0;
    }));
    EXPECT_EQ(KvMainForm, nullptr);
}

}  // namespace
}  // namespace kv
