#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DriverFixture.h"
#include "vmonitor/Edid.h"

namespace vmonitor {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

TEST_F(DriverTest, DeviceAddConfiguresTheCallbacksAndTheDeviceContext) {
    ASSERT_EQ(host_.LoadDriver(DriverEntry), vd::kStatusSuccess);
    ASSERT_EQ(host_.AddDevice(), vd::kStatusSuccess);

    EXPECT_THAT(CallsStartingWith({"WdfDevice", "IddCxDevice"}),
                ElementsAre("WdfDeviceInitSetPnpPowerEventCallbacks", "IddCxDeviceInitConfig",
                            "WdfDeviceCreate IndirectDeviceContextWrapper", "IddCxDeviceInitialize device1"));
    EXPECT_EQ(host_.power_callbacks()->d0_entry, &DeviceD0Entry);
    const vd::IddCxClientConfig config = *host_.client_config();
    EXPECT_EQ(config.adapter_init_finished, &AdapterInitFinished);
    EXPECT_EQ(config.parse_monitor_description, &IddSampleParseMonitorDescription);
    EXPECT_EQ(config.monitor_get_default_modes, &MonitorGetDefaultModes);
    EXPECT_EQ(config.monitor_query_target_modes, &IddSampleMonitorQueryModes);
    EXPECT_EQ(config.adapter_commit_modes, &AdapterCommitModes);
    EXPECT_EQ(config.monitor_assign_swap_chain, &MonitorAssignSwapChain);
    EXPECT_EQ(config.monitor_unassign_swap_chain, &MonitorUnassignSwapChain);
    EXPECT_EQ(host_.device_attributes().cleanup, &DeviceContextCleanup);
    EXPECT_NE(host_.GetObjectContext(host_.device()), nullptr);
    EXPECT_EQ(host_.DebugTexts().back(), "------------------------IddSampleDeviceAdd\n");
}

TEST_F(DriverTest, PowerUpAsksForTheAdapterWithItsCapabilities) {
    ASSERT_EQ(host_.LoadDriver(DriverEntry), vd::kStatusSuccess);
    ASSERT_EQ(host_.AddDevice(), vd::kStatusSuccess);
    EXPECT_EQ(host_.PowerUp(), vd::kStatusSuccess);

    const vd::AdapterCaps caps = *host_.adapter_caps();
    EXPECT_EQ(caps.flags, 0u);
    EXPECT_EQ(caps.max_monitors_supported, 1u);
    EXPECT_EQ(caps.transmission_type, 3u);
    EXPECT_EQ(caps.friendly_name, "IddSample Device");
    EXPECT_EQ(caps.model_name, "IddSample Model");
    EXPECT_EQ(caps.manufacturer_name, "Microsoft");
    EXPECT_EQ(caps.hardware_version, (vd::EndpointVersion{1, 0, 0, 0}));
    EXPECT_EQ(caps.firmware_version, (vd::EndpointVersion{1, 0, 0, 0}));
    EXPECT_EQ(caps.gamma_support, 1u);
    EXPECT_EQ(host_.adapter_attributes().context_type, "IndirectDeviceContextWrapper");
    EXPECT_NE(host_.GetObjectContext(host_.adapter()), nullptr);
}

TEST_F(DriverTest, FinishedAdapterCreatesAndAnnouncesTheMonitorWithTheEdid) {
    const vd::Object monitor = BringUpMonitor();
    ASSERT_NE(monitor, vd::Object::None);
    const vd::RecordedMonitor record = host_.Monitors().at(0);
    EXPECT_EQ(record.monitor_type, vd::kMonitorTypeHdmi);
    EXPECT_EQ(record.connector_index, 0u);
    EXPECT_EQ(record.description_type, vd::MonitorDescriptionType::Edid);
    EXPECT_EQ(record.description, std::vector<std::uint8_t>(EdidBlock.begin(), EdidBlock.end()));
    EXPECT_EQ(record.context_type, "IndirectMonitorContextWrapper");
    EXPECT_TRUE(record.arrived);
    EXPECT_THAT(CallsStartingWith({"CoCreateGuid", "IddCxMonitor"}),
                ElementsAre("CoCreateGuid", "IddCxMonitorCreate 0", "IddCxMonitorArrival monitor1"));
    EXPECT_THAT(host_.DebugTexts(), Contains("------------------------FinishInit 0\n"));
}

TEST_F(DriverTest, EachMonitorCreationGetsANewContainerId) {
    BringUpMonitor();
    ASSERT_EQ(host_.FinishAdapterInit(), vd::kStatusSuccess);
    const std::vector<vd::RecordedMonitor> monitors = host_.Monitors();
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_NE(monitors[0].container_id, monitors[1].container_id);
}

TEST_F(DriverTest, FailedAdapterInitialisationCreatesNoMonitorYetAnswersSuccess) {
    ASSERT_EQ(host_.LoadDriver(DriverEntry), vd::kStatusSuccess);
    ASSERT_EQ(host_.AddDevice(), vd::kStatusSuccess);
    ASSERT_EQ(host_.PowerUp(), vd::kStatusSuccess);
    EXPECT_EQ(host_.FinishAdapterInit(vd::kStatusUnsuccessful), vd::kStatusSuccess);
    EXPECT_TRUE(host_.Monitors().empty());
}

struct BringUpFailure {
    const char* name;
    vd::NtStatus vd::FakeFailures::*status;
    vd::NtStatus device_add_result;  // what the device-add callback returns
    bool context_set;                // the device got its AdapterContext
    bool monitor_created;
};

TEST(DriverBringUpTest, EachFailingStepStopsWhereTheDriverSays) {
    const BringUpFailure cases[] = {
        {"client config", &vd::FakeFailures::device_init_config, vd::kStatusUnsuccessful, false, false},
        {"device create", &vd::FakeFailures::device_create, vd::kStatusUnsuccessful, false, false},
        // The context goes in all the same; power-up still starts the adapter.
        {"device initialise", &vd::FakeFailures::device_initialize, vd::kStatusUnsuccessful, true, true},
        {"adapter init", &vd::FakeFailures::adapter_init, vd::kStatusSuccess, true, false},
        {"monitor create", &vd::FakeFailures::monitor_create, vd::kStatusSuccess, true, false},
    };
    for (const BringUpFailure& c : cases) {
        SCOPED_TRACE(c.name);
        vd::FakeDriverHost host;
        host.failures.*c.status = vd::kStatusUnsuccessful;
        ASSERT_EQ(host.LoadDriver(DriverEntry), vd::kStatusSuccess);
        EXPECT_EQ(host.AddDevice(), c.device_add_result);
        const bool has_device = host.device() != vd::Object::None;
        EXPECT_EQ(has_device && host.GetObjectContext(host.device()) != nullptr, c.context_set);
        if (!has_device) {
            continue;
        }
        EXPECT_EQ(host.PowerUp(), vd::kStatusSuccess);
        EXPECT_EQ(host.FinishAdapterInit(), vd::kStatusSuccess);
        EXPECT_EQ(host.Monitors().size(), c.monitor_created ? 1u : 0u);
        if (!c.monitor_created) {
            EXPECT_THAT(host.Calls(), Not(Contains(::testing::StartsWith("IddCxMonitorArrival"))));
        }
    }
}

TEST_F(DriverTest, RemovingTheDeviceRunsItsCleanupAndLeavesNothingBehind) {
    const vd::Object monitor = BringUpMonitor();
    host_.AssignSwapChain(monitor, {});
    host_.RemoveDevice();
    EXPECT_TRUE(host_.IsDeleted(host_.device()));
    EXPECT_TRUE(host_.IsDeleted(monitor));
    EXPECT_TRUE(host_.LiveComObjects().empty());
    EXPECT_EQ(host_.OpenEvents(), 0);
    EXPECT_EQ(host_.CallsOnDeletedObjects(), 0);
}

}  // namespace
}  // namespace vmonitor
