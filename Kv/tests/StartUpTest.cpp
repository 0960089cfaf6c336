#include "Common/Exception.h"
#include "Kv/ReturnForm.h"
#include "Kv/StationForm.h"
#include "KvFixture.h"
#include "Screen/TeamDm.h"
#include "platform/process/Process.h"

namespace kv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(KvTest, OneOrTwoDisplaysCreateTheDeviceExtendAndComeBackAtExit) {
    struct Case {
        std::vector<displays::Monitor> monitors;
        std::uint32_t topology;
        std::vector<std::string> calls_at_start;
    };
    const Case cases[] = {
        {{MonitorAt("TEACH1", 0, true), MonitorAt("TEACH2", 1600)},
         displays::TOPOLOGY_CLONE,
         {"SaveLayout", "ExtendAll"}},
        {{MonitorAt("TEACH1", 0, true)}, displays::TOPOLOGY_INTERNAL, {"SaveLayout", "ExtendAll"}},
        {{MonitorAt("TEACH1", 0, true), MonitorAt("TEACH2", 1600)}, displays::TOPOLOGY_EXTEND, {}},
    };
    WriteSettings({"TEACH1", "TEACH2"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topology);
        UseMachine(c.monitors, c.topology);
        devices_->created.clear();
        {
            TKvMainForm form(desktop_);
            EXPECT_EQ(devices_->created.size(), 1u);
            EXPECT_EQ(devices_->created.at(0), vd::VirtualMonitorIdentity("Venta Virtual Monitor"));
            EXPECT_EQ(OpenDevices(), 1);
            EXPECT_EQ(displays_->calls(), c.calls_at_start);
            EXPECT_EQ(form.SavedTopology, c.topology);
            EXPECT_FALSE(form.Terminated());
            if (c.monitors.size() == 2) {
                ASSERT_NE(common::MainDisplay, nullptr);
                EXPECT_EQ(common::MainDisplay->DeviceName, "NvVMonitor");
                EXPECT_EQ(common::ExtDisplays.size(), 2u);
            }
        }
        EXPECT_EQ(OpenDevices(), 0);
        std::vector<std::string> expected = c.calls_at_start;
        if (!expected.empty()) {
            expected.push_back("RestoreLayout " + std::to_string(c.topology));
        }
        EXPECT_EQ(displays_->calls(), expected);
        common::SysConfig.reset();
    }
}

TEST_F(KvTest, ThreeExtendedDisplaysTouchNothing) {
    WriteSettings({"TEACH1", "TEACH2"});
    UseMachine({MonitorAt("MAIN", 0, true), MonitorAt("TEACH1", 1600), MonitorAt("TEACH2", 3200)},
               displays::TOPOLOGY_EXTEND);
    {
        TKvMainForm form(desktop_);
        EXPECT_FALSE(form.Terminated());
        EXPECT_EQ(common::MainDisplay->DeviceName, "MAIN");
    }
    EXPECT_THAT(devices_->created, IsEmpty());
    EXPECT_THAT(displays_->calls(), IsEmpty());
}

TEST_F(KvTest, ADeviceNotReportedInTimeOrRefusedFailsStartUpAndLeavesNothing) {
    WriteSettings({"TEACH1", "TEACH2"});
    for (const bool refused : {false, true}) {
        UseMachine({MonitorAt("TEACH1", 0, true), MonitorAt("TEACH2", 1600)}, displays::TOPOLOGY_CLONE);
        devices_->report = false;
        devices_->create_result = refused ? vd::kHResultNotSupported : vd::kSOk;
        try {
            TKvMainForm form(desktop_);
            ADD_FAILURE() << "start-up went on";
        } catch (const common::Exception& error) {
            EXPECT_STREQ(error.what(), "启动驱动失败");
        }
        EXPECT_THAT(displays_->calls(), IsEmpty());
        EXPECT_EQ(OpenDevices(), 0);
        EXPECT_EQ(VirtualMonitorDevice, nullptr);
    }
}

TEST_F(KvTest, ACancelledFirstRunDialogStillClosesTheDeviceAndRestoresTheTopology) {
    first_run_ok_ = false;
    UseMachine({MonitorAt("TEACH1", 0, true), MonitorAt("TEACH2", 1600)}, displays::TOPOLOGY_CLONE);
    {
        TKvMainForm form(desktop_);
        EXPECT_TRUE(form.Terminated());
        EXPECT_EQ(first_run_dialogs_, 1);
        EXPECT_EQ(StationForm, nullptr);
    }
    EXPECT_EQ(OpenDevices(), 0);
    EXPECT_EQ(displays_->calls(), (std::vector<std::string>{"SaveLayout", "ExtendAll", "RestoreLayout 2"}));
    EXPECT_THAT(boxes_, IsEmpty());
}

TEST_F(KvTest, TooFewTeachingDisplaysShowTheMessageAndEnd) {
    WriteSettings({"TEACH1"});
    UseMachine({MonitorAt("TEACH1", 0, true), MonitorAt("TEACH2", 1600)}, displays::TOPOLOGY_EXTEND);
    TKvMainForm form(desktop_);
    EXPECT_TRUE(form.Terminated());
    EXPECT_THAT(boxes_, ElementsAre("本程序至少需要两个屏幕!|提醒：运行环境不满足"));
}

TEST_F(KvTest, OnlyQorRoomExeSetsRoomExists) {
    WriteSettings({"TEACH1", "TEACH2"});
    for (const char* file : {"QorRoomStandard", "QorRoomLive", "QorRoom"}) {
        AddProgram(file);
        UseMachine({MonitorAt("TEACH1", 0, true), MonitorAt("TEACH2", 1600), MonitorAt("MAIN", 3200)},
                   displays::TOPOLOGY_EXTEND);
        TKvMainForm form(desktop_);
        EXPECT_EQ(common::SysConfig->RoomExists, std::string(file) == "QorRoom") << file;
        common::SysConfig.reset();
    }
}

TEST_F(KvTest, AFailingStartSkyloCreatesNoTeamYetTheReturnButtonAndQorRoomStart) {
    WriteSettings({"TEACH1", "TEACH2"});
    AddProgram("QorRoom");
    UseMachine({MonitorAt("TEACH1", 0, true), MonitorAt("TEACH2", 1600), MonitorAt("MAIN", 3200)},
               displays::TOPOLOGY_EXTEND);
    TKvMainForm form(desktop_);
    ASSERT_TRUE(WaitUntil([&] { return form.Started(); }));
    EXPECT_THAT(errors_, ElementsAre("没有找到直播&投屏模块，请与技术人员联系！"));
    EXPECT_EQ(form.Team(), nullptr);
    EXPECT_EQ(screen::TeamDm.load(), nullptr);
    EXPECT_NE(ReturnForm, nullptr);
    ASSERT_TRUE(RoomExecInfo.has_value());
    EXPECT_TRUE(RoomExecInfo->IsRunning());
    EXPECT_EQ(common::MyProcessID.load(), platform::process::CurrentProcessId());
}

TEST_F(KvTest, AStartedSkyloBringsTheTeamServer) {
    WriteSettings({"TEACH1", "TEACH2"});
    AddProgram("Skylo");
    UseMachine({MonitorAt("TEACH1", 0, true), MonitorAt("TEACH2", 1600), MonitorAt("MAIN", 3200)},
               displays::TOPOLOGY_EXTEND);
    TKvMainForm form(desktop_);
    ASSERT_TRUE(WaitUntil([&] { return form.Started(); }));
    EXPECT_THAT(errors_, IsEmpty());
    EXPECT_NE(form.Team(), nullptr);
    EXPECT_EQ(screen::TeamDm.load(), form.Team());
    ASSERT_TRUE(SkyloExecInfo.has_value());
    EXPECT_TRUE(SkyloExecInfo->IsRunning());
    EXPECT_FALSE(RoomExecInfo.has_value());  // no QorRoom file
}

}  // namespace
}  // namespace kv
