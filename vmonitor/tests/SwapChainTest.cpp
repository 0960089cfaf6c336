#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DriverFixture.h"
#include "vmonitor/SwapChainWorker.h"

namespace vmonitor {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using ::testing::StartsWith;
using Step = vd::AcquireStep;

constexpr vd::HResult kAccessLost = static_cast<vd::HResult>(0x887A0026u);  // DXGI_ERROR_ACCESS_LOST

class SwapChainTest : public DriverTest {
  protected:
    void SetUp() override { monitor_ = BringUpMonitor(); }

    std::vector<std::string> LoopCalls() const {
        return CallsStartingWith({"AvSet", "AvRevert", "QueryDxgiDevice", "IddCxSwapChain", "WaitForEither",
                                  "Release ", "WdfObjectDelete swapchain"});
    }

    vd::Object monitor_ = vd::Object::None;
};

TEST_F(SwapChainTest, ScriptedChainReleasesTheFrameAndEndsAtTheError) {
    const vd::Object chain = host_.AssignSwapChain(
        monitor_, {Step::Pending(), Step::Frame(), Step::Pending(), Step::Fail(kAccessLost)});
    ASSERT_TRUE(host_.WaitForDeletion(chain));
    host_.UnassignSwapChain(monitor_);

    EXPECT_THAT(
        LoopCalls(),
        ElementsAre("AvSetMmThreadCharacteristics Distribution", "QueryDxgiDevice",
                    "IddCxSwapChainSetDevice swapchain1 dxgidevice1",
                    "IddCxSwapChainReleaseAndAcquireBuffer swapchain1", "WaitForEither 16 first",
                    "IddCxSwapChainReleaseAndAcquireBuffer swapchain1", "Release surface1",
                    "IddCxSwapChainFinishedProcessingFrame swapchain1",
                    "IddCxSwapChainReleaseAndAcquireBuffer swapchain1", "WaitForEither 16 first",
                    "IddCxSwapChainReleaseAndAcquireBuffer swapchain1", "Release dxgidevice1",
                    "WdfObjectDelete swapchain1", "AvRevertMmThreadCharacteristics",
                    // the render device goes with the processor
                    "Release d3dcontext1", "Release d3ddevice1", "Release dxgiadapter1", "Release factory1"));
    EXPECT_EQ(host_.ThreadClasses(), std::vector<std::string>{"Distribution"});
    EXPECT_TRUE(host_.LiveComObjects().empty());
    EXPECT_EQ(host_.CallsOnDeletedObjects(), 0);
}

TEST_F(SwapChainTest, LoopEndsWhereTheScriptSays) {
    struct Case {
        const char* name;
        std::vector<Step> script;
        int acquires;
        std::vector<vd::WaitResult> waits;
    };
    const Case cases[] = {
        {"a time-out repeats", {Step::Quiet(), Step::Fail(kAccessLost)}, 2, {vd::WaitResult::Timeout}},
        {"finishing fails", {Step::Frame(vd::kEFail), Step::Pending()}, 1, {}},
        {"error at once", {Step::Fail(vd::kEFail)}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vd::FakeDriverHost host;
        const vd::Object monitor = BringUpMonitorOn(host);
        const vd::Object chain = host.AssignSwapChain(monitor, c.script);
        ASSERT_TRUE(host.WaitForDeletion(chain));
        host.UnassignSwapChain(monitor);

        const std::vector<std::string> calls = host.Calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "IddCxSwapChainReleaseAndAcquireBuffer swapchain1"),
                  c.acquires);
        std::vector<vd::WaitResult> waits;
        for (const vd::RecordedWait& wait : host.Waits()) {
            waits.push_back(wait.result);
            EXPECT_EQ(wait.timeout_ms, 16u);
        }
        EXPECT_EQ(waits, c.waits);
        EXPECT_TRUE(host.LiveComObjects().empty());
    }
}

TEST_F(SwapChainTest, StopDuringAWaitEndsTheLoopAtThatWaitAndUnassignJoins) {
    const vd::Object chain = host_.AssignSwapChain(monitor_, {Step::Pending(), Step::Quiet()});
    ASSERT_TRUE(host_.WaitUntilHolding(chain));
    EXPECT_EQ(host_.UnassignSwapChain(monitor_), vd::kStatusSuccess);

    // Joined: the thread's last step is already recorded when the unassignment returns.
    const std::vector<std::string> calls = LoopCalls();
    const auto stop_wait = std::find(calls.begin(), calls.end(), "WaitForEither 16 second");
    ASSERT_NE(stop_wait, calls.end());
    EXPECT_THAT(std::vector<std::string>(stop_wait, calls.end()),
                ElementsAre("WaitForEither 16 second", "Release dxgidevice1", "WdfObjectDelete swapchain1",
                            "AvRevertMmThreadCharacteristics", "Release d3dcontext1", "Release d3ddevice1",
                            "Release dxgiadapter1", "Release factory1"));
    for (const vd::RecordedWait& wait : host_.Waits()) {
        EXPECT_LE(wait.timeout_ms, 16u);
    }
    EXPECT_EQ(host_.Waits().back().result, vd::WaitResult::Second);
    EXPECT_EQ(host_.OpenEvents(), 0);
}

TEST_F(SwapChainTest, ASecondAssignmentStopsTheFirstWorkerBeforeTheSecondStarts) {
    const vd::Object first = host_.AssignSwapChain(monitor_, {});
    ASSERT_TRUE(host_.WaitUntilHolding(first));
    const vd::Object second = host_.AssignSwapChain(monitor_, {});
    ASSERT_TRUE(host_.WaitUntilHolding(second));

    EXPECT_THAT(CallsStartingWith({"AvSet", "AvRevert", "WdfObjectDelete", "IddCxSwapChainSetDevice"}),
                ElementsAre("AvSetMmThreadCharacteristics Distribution",
                            "IddCxSwapChainSetDevice swapchain1 dxgidevice1", "WdfObjectDelete swapchain1",
                            "AvRevertMmThreadCharacteristics", "AvSetMmThreadCharacteristics Distribution",
                            "IddCxSwapChainSetDevice swapchain2 dxgidevice2"));
    EXPECT_TRUE(host_.IsDeleted(first));
    EXPECT_FALSE(host_.IsDeleted(second));
    host_.UnassignSwapChain(monitor_);
    EXPECT_TRUE(host_.IsDeleted(second));
    EXPECT_TRUE(host_.LiveComObjects().empty());
}

struct OpenFailure {
    const char* name;
    vd::HResult vd::FakeFailures::*result;
    bool thread_runs;  // the render device opened, the worker started
};

TEST_F(SwapChainTest, ARenderDeviceOrFrameSetUpThatFailsDeletesTheChain) {
    const OpenFailure cases[] = {
        {"factory", &vd::FakeFailures::create_factory, false},
        {"adapter by LUID", &vd::FakeFailures::enum_adapter, false},
        {"Direct3D device", &vd::FakeFailures::create_device, false},
        {"DXGI device", &vd::FakeFailures::query_dxgi_device, true},
        {"set device", &vd::FakeFailures::set_device, true},
    };
    for (const OpenFailure& c : cases) {
        SCOPED_TRACE(c.name);
        vd::FakeDriverHost host;
        const vd::Object monitor = BringUpMonitorOn(host);
        host.failures.*c.result = vd::kEFail;
        const vd::Object chain = host.AssignSwapChain(monitor, {Step::Pending()});
        if (!c.thread_runs) {
            EXPECT_TRUE(host.IsDeleted(chain));  // at once, on the assigning thread
        }
        ASSERT_TRUE(host.WaitForDeletion(chain));
        host.UnassignSwapChain(monitor);
        const std::vector<std::string> calls = host.Calls();
        EXPECT_THAT(calls, Not(Contains(StartsWith("IddCxSwapChainReleaseAndAcquireBuffer"))));
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "AvSetMmThreadCharacteristics Distribution"),
                  c.thread_runs ? 1 : 0);
        EXPECT_TRUE(host.LiveComObjects().empty());
        EXPECT_EQ(host.OpenEvents(), 0);
    }
}

TEST_F(SwapChainTest, UnassignWithoutAChainAndAssignToAStrangerAreHarmless) {
    EXPECT_EQ(host_.UnassignSwapChain(monitor_), vd::kStatusSuccess);
    EXPECT_EQ(host_.UnassignSwapChain(host_.adapter()), vd::kStatusSuccess);
    const vd::SwapChainAssignment assignment{};
    EXPECT_EQ(MonitorAssignSwapChain(host_, host_.device(), assignment), vd::kStatusInvalidParameter);
    EXPECT_THAT(host_.Calls(), Not(Contains(StartsWith("AvSet"))));
}

}  // namespace
}  // namespace vmonitor
