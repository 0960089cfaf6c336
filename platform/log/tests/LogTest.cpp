#include "platform/log/Log.h"

#include <gtest/gtest.h>

namespace platform::log {
namespace {

TEST(Log, LineCarriesProgramLevelAndOneNewline) {
    EXPECT_EQ(FormatLine("Skylo", Level::Info, "receiver started"), "Skylo info: receiver started\n");
    EXPECT_EQ(FormatLine("Orvel", Level::Error, "bind failed\n"), "Orvel error: bind failed\n");
}

TEST(Log, ThresholdDropsMoreVerboseLevels) {
    SetThreshold(Level::Warning);
    EXPECT_TRUE(IsEnabled(Level::Error));
    EXPECT_TRUE(IsEnabled(Level::Warning));
    EXPECT_FALSE(IsEnabled(Level::Info));
    EXPECT_FALSE(IsEnabled(Level::Debug));
    SetThreshold(Level::Debug);
    EXPECT_TRUE(IsEnabled(Level::Debug));
    EXPECT_EQ(platform_log_enabled(PLATFORM_LOG_DEBUG), 1);
}

TEST(Log, WritesToTheChosenStream) {
    SetThreshold(Level::Info);
    SetProgramName("Kelvane");
    SetUseStdout(true);
    testing::internal::CaptureStdout();
    Writef(Level::Info, "%d displays", 2);
    platform_log_write(PLATFORM_LOG_DEBUG, "dropped");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Kelvane info: 2 displays\n");
    SetUseStdout(false);
}

TEST(Log, CFaceWritesToStandardOutputOnRequest) {
    SetThreshold(Level::Info);
    SetProgramName("Skylo");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    platform_log_write_stdout(PLATFORM_LOG_INFO, "mirror started");
    platform_log_write_stdout(PLATFORM_LOG_DEBUG, "dropped");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Skylo info: mirror started\n");
}

}  // namespace
}  // namespace platform::log
