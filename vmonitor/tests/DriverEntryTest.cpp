#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DriverFixture.h"

namespace vmonitor {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

vd::MonitorModeRecord ParsedMode(vd::FakeDriverHost& host) {
    vd::MonitorModeRecord mode;
    std::uint32_t count = 0;
    std::uint32_t preferred = 9;
    const std::vector<vd::RecordedMonitor> monitors = host.Monitors();
    const vd::MonitorDescription description{sizeof(vd::MonitorDescription), vd::MonitorDescriptionType::Edid,
                                             monitors.at(0).description};
    EXPECT_EQ(IddSampleParseMonitorDescription(host, description, {&mode, 1}, count, preferred),
              vd::kStatusSuccess);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(preferred, 0u);
    return mode;
}

vd::MonitorModeRecord DefaultModeOf(vd::FakeDriverHost& host, vd::Object monitor) {
    vd::MonitorModeRecord mode;
    std::uint32_t count = 0;
    std::uint32_t preferred = 9;
    EXPECT_EQ(MonitorGetDefaultModes(host, monitor, {&mode, 1}, count, preferred), vd::kStatusSuccess);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(preferred, 0u);
    return mode;
}

vd::TargetModeRecord TargetModeOf(vd::FakeDriverHost& host, vd::Object monitor) {
    vd::TargetModeRecord mode;
    std::uint32_t count = 0;
    EXPECT_EQ(IddSampleMonitorQueryModes(host, monitor, {&mode, 1}, count), vd::kStatusSuccess);
    EXPECT_EQ(count, 1u);
    return mode;
}

TEST_F(DriverTest, IniOf1920By1080GivesTheThreeModes) {
    WriteIni("1920\r\n1080\r\n");
    const vd::Object monitor = BringUpMonitor();

    const vd::MonitorModeRecord parsed = ParsedMode(host_);
    const vd::MonitorModeRecord fallback = DefaultModeOf(host_, monitor);
    EXPECT_EQ(parsed.size, sizeof(vd::MonitorModeRecord));
    EXPECT_EQ(parsed.origin, vd::ModeOrigin::MonitorDescriptor);
    EXPECT_EQ(fallback.origin, vd::ModeOrigin::Driver);
    for (const vd::MonitorModeRecord& mode : {parsed, fallback}) {
        const vd::VideoSignalInfo& signal = mode.monitor_video_signal_info;
        EXPECT_EQ(signal.active_size, (vd::Region2D{1920, 1080}));
        EXPECT_EQ(signal.total_size, (vd::Region2D{1920, 1080}));
        EXPECT_EQ(signal.vsync_frequency, (vd::Rational{60, 1}));
        EXPECT_EQ(signal.hsync_frequency, (vd::Rational{64800, 1}));
        EXPECT_EQ(signal.pixel_rate, 124416000u);
        EXPECT_EQ(signal.video_standard, 255);
        EXPECT_EQ(signal.vsync_frequency_divider, 0);
        EXPECT_EQ(signal.scan_line_ordering, vd::kScanLineOrderingProgressive);
    }

    const vd::TargetModeRecord target = TargetModeOf(host_, monitor);
    const vd::VideoSignalInfo& signal = target.target_video_signal_info;
    EXPECT_EQ(target.size, sizeof(vd::TargetModeRecord));
    EXPECT_EQ(signal.active_size, (vd::Region2D{1920, 1080}));
    EXPECT_EQ(signal.vsync_frequency, (vd::Rational{60, 1}));
    EXPECT_EQ(signal.hsync_frequency, (vd::Rational{64800, 1}));
    EXPECT_EQ(signal.pixel_rate, 124416000u);
    EXPECT_EQ(signal.vsync_frequency_divider, 1);
    EXPECT_EQ(signal.video_standard, 255);
    EXPECT_EQ(signal.scan_line_ordering, vd::kScanLineOrderingProgressive);

    EXPECT_THAT(host_.DebugTexts(),
                ::testing::Contains("----------------------------------ReadFile Width: 1920 Height: 1080\n"));
}

struct SizeCase {
    const char* name;
    bool write_file;
    std::string text;
    std::uint32_t width;
    std::uint32_t height;
    const char* debug_line;
};

TEST_F(DriverTest, IniContentsGiveTheModeSizeAsRead) {
    const SizeCase cases[] = {
        {"width only", true, "2560", 2560, 0,
         "----------------------------------ReadFile Width: 2560 Height: 0\n"},
        {"long first line", true, std::string(126, ' ') + "7" + std::string(73, '9') + "\n900\n", 7, 900,
         "----------------------------------ReadFile Width: 7 Height: 900\n"},
        {"no digits", true, "wide\r\nhigh\r\n", 0, 0,
         "----------------------------------ReadFile Width: 0 Height: 0\n"},
        {"no file", false, "", 3200, 1080, "------------------------create file error\n"},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder_ / vd::kMonitorIniName);
        if (c.write_file) {
            WriteIni(c.text);
        }
        MonitorMode = kInitialMonitorMode;
        DefaultMode = kInitialDefaultMode;
        vd::FakeDriverHost host;
        ASSERT_EQ(host.LoadDriver(DriverEntry), vd::kStatusSuccess);
        EXPECT_THAT(host.DebugTexts(), ::testing::Contains(c.debug_line));

        vd::MonitorModeRecord fallback;
        std::uint32_t count = 0;
        std::uint32_t preferred = 0;
        MonitorGetDefaultModes(host, vd::Object::None, {&fallback, 1}, count, preferred);
        EXPECT_EQ(fallback.monitor_video_signal_info.active_size, (vd::Region2D{c.width, c.height}));
        vd::TargetModeRecord target;
        IddSampleMonitorQueryModes(host, vd::Object::None, {&target, 1}, count);
        EXPECT_EQ(target.target_video_signal_info.active_size, (vd::Region2D{c.width, c.height}));
        EXPECT_EQ(target.target_video_signal_info.vsync_frequency, (vd::Rational{60, 1}));
        EXPECT_EQ(MonitorMode.refresh, 60u);
    }
}

TEST_F(DriverTest, EntryLogsItsFolderAndCreatesTheDriverWithTheDeviceAddCallback) {
    const std::string folder = std::filesystem::current_path().string();
    ASSERT_EQ(host_.LoadDriver(DriverEntry, "\\Registry\\NvVMonitor"), vd::kStatusSuccess);

    EXPECT_THAT(host_.DebugTexts(),
                ElementsAre("------------------------DriverEntry\n",
                            "------------------------ " + folder + "\n", folder + "/NvVMonitor.ini\n",
                            "\\Registry\\NvVMonitor\n", "------------------------create file error\n"));
    ASSERT_TRUE(host_.driver_config().has_value());
    EXPECT_EQ(host_.driver_config()->device_add, &IddSampleDeviceAdd);
    EXPECT_EQ(host_.registry_path(), "\\Registry\\NvVMonitor");
    EXPECT_EQ(host_.driver_attributes().execution_level, vd::ExecutionLevel::InheritFromParent);
    EXPECT_EQ(host_.driver_attributes().synchronization_scope, vd::SynchronizationScope::InheritFromParent);
}

TEST_F(DriverTest, EntryReturnsTheDriverCreationStatus) {
    host_.failures.driver_create = vd::kStatusUnsuccessful;
    EXPECT_EQ(host_.LoadDriver(DriverEntry), vd::kStatusUnsuccessful);
}

TEST_F(DriverTest, AFolderNamedLikeTheIniKeepsTheDefaults) {
    std::filesystem::create_directory(folder_ / vd::kMonitorIniName);
    ASSERT_EQ(host_.LoadDriver(DriverEntry), vd::kStatusSuccess);
    EXPECT_THAT(host_.DebugTexts(), ::testing::Contains(HasSubstr("create file error")));
    EXPECT_EQ(MonitorMode.width, 3200u);
    EXPECT_EQ(MonitorMode.height, 1080u);
}

}  // namespace
}  // namespace vmonitor
