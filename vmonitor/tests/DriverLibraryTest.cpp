#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "DriverFixture.h"
#include "platform/vdisplay/DriverLibrary.h"

namespace vmonitor {
namespace {

TEST_F(DriverTest, AHostLoadsTheDriverLibraryAndBringsUpItsMonitor) {
    WriteIni("1280\n720\n");
    const vd::DriverLibrary library(NVVMONITOR_LIBRARY);
    {
        vd::FakeDriverHost host;  // goes before the library, which holds the driver's code
        ASSERT_EQ(host.LoadDriver(library.Entry()), vd::kStatusSuccess);
        EXPECT_EQ(host.DebugTexts().front(), "------------------------DriverEntry\n");
        EXPECT_THAT(
            host.DebugTexts(),
            ::testing::Contains("----------------------------------ReadFile Width: 1280 Height: 720\n"));
        ASSERT_EQ(host.AddDevice(), vd::kStatusSuccess);
        ASSERT_EQ(host.PowerUp(), vd::kStatusSuccess);
        ASSERT_EQ(host.FinishAdapterInit(), vd::kStatusSuccess);
        ASSERT_EQ(host.Monitors().size(), 1u);
        EXPECT_EQ(host.Monitors()[0].description.size(), 128u);

        const vd::Object chain = host.AssignSwapChain(host.Monitors()[0].monitor, {vd::AcquireStep::Frame()});
        ASSERT_TRUE(host.WaitUntilHolding(chain));
        host.RemoveDevice();
        EXPECT_TRUE(host.IsDeleted(chain));
        EXPECT_TRUE(host.LiveComObjects().empty());
    }
    // The library's own copy of the modes was set, not ours.
    EXPECT_EQ(MonitorMode.width, 3200u);
}

TEST(DriverLibraryTest, AMissingLibraryIsAClearError) {
    EXPECT_THROW(vd::DriverLibrary("/nonexistent/libNvVMonitor.so"), std::runtime_error);
}

}  // namespace
}  // namespace vmonitor
