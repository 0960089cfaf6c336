#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

#include "DriverFixture.h"
#include "vmonitor/Edid.h"

namespace vmonitor {
namespace {

struct FixedBytes {
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
};

TEST(EdidBlockTest, HoldsTheFixedBytesAndSumsToZero) {
    const FixedBytes fixed[] = {
        {0, {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
        {12, {0x01, 0x01, 0x01, 0x01, 32, 26, 1, 4, 0xA5, 60, 34, 0x78, 0x3B}},
        {25, {0xEE, 0xD1, 0xA5, 0x55, 0x48, 0x9B, 0x26, 0x12, 0x50, 0x54}},
        {35, {0x00, 0x08, 0x00, 0xA9, 0xC0}},
        {54,
         {0x68, 0xD8, 0x00, 0x18, 0xF1, 0x70, 0x2D, 0x80, 0x58, 0x2C, 0x45, 0x00, 0x53, 0x50, 0x21, 0x00,
          0x00, 0x1E}},
        {72, {0x00, 0x00, 0x00, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {90,
         {0x00, 0x00, 0x00, 0xFD, 0x00, 0x30, 0x92, 0xB4, 0xB4, 0x22, 0x01, 0x0A, 0x20, 0x20, 0x20, 0x20,
          0x20, 0x20}},
        {108, {0x00, 0x00, 0x00, 0xFC, 0x00}},
        {126, {0x00}},
    };
    for (const FixedBytes& row : fixed) {
        for (std::size_t i = 0; i < row.bytes.size(); ++i) {
            EXPECT_EQ(EdidBlock[row.offset + i], row.bytes[i]) << "byte " << row.offset + i;
        }
    }
    for (std::size_t i = 40; i < 54; ++i) {
        EXPECT_EQ(EdidBlock[i], 0x01) << "empty standard timing, byte " << i;
    }
    // Monitor name: at most 13 characters, a LF after it, spaces to the end of the descriptor.
    const auto name_end = std::find(EdidBlock.begin() + 113, EdidBlock.begin() + 126, 0x0A);
    ASSERT_NE(name_end, EdidBlock.begin() + 126);
    EXPECT_GT(name_end - (EdidBlock.begin() + 113), 0);
    EXPECT_TRUE(std::all_of(name_end + 1, EdidBlock.begin() + 126, [](std::uint8_t b) { return b == 0x20; }));
    // Manufacturer id: three letters A-Z packed five bits each, top bit clear.
    const unsigned packed = (EdidBlock[8] << 8) | EdidBlock[9];
    EXPECT_EQ(packed & 0x8000u, 0u);
    for (unsigned letter : {(packed >> 10) & 31u, (packed >> 5) & 31u, packed & 31u}) {
        EXPECT_TRUE(letter >= 1 && letter <= 26);
    }
    EXPECT_EQ(std::accumulate(EdidBlock.begin(), EdidBlock.end(), 0u) % 256u, 0u);
}

vd::MonitorDescription Describe(const std::vector<std::uint8_t>& bytes) {
    return vd::MonitorDescription{sizeof(vd::MonitorDescription), vd::MonitorDescriptionType::Edid, bytes};
}

TEST_F(DriverTest, ParseAcceptsExactlyTheStoredBlock) {
    const std::vector<std::uint8_t> stored(EdidBlock.begin(), EdidBlock.end());
    std::vector<std::uint8_t> doubled(stored);
    doubled.insert(doubled.end(), stored.begin(), stored.end());
    std::vector<std::uint8_t> short_block(stored.begin(), stored.end() - 1);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        vd::NtStatus status;
    };
    std::vector<Case> cases = {
        {"stored block", stored, vd::kStatusSuccess},
        {"256 bytes", doubled, vd::kStatusInvalidParameter},
        {"127 bytes", short_block, vd::kStatusInvalidParameter},
        {"empty", {}, vd::kStatusInvalidParameter},
    };
    for (std::size_t at : {0u, 8u, 60u, 113u, 127u}) {
        std::vector<std::uint8_t> changed(stored);
        changed[at] ^= 0x01;
        cases.push_back({"one byte changed", changed, vd::kStatusInvalidParameter});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vd::MonitorModeRecord mode;
        std::uint32_t count = 0;
        std::uint32_t preferred = 7;
        EXPECT_EQ(IddSampleParseMonitorDescription(host_, Describe(c.bytes), {&mode, 1}, count, preferred),
                  c.status);
        EXPECT_EQ(count, 1u);
        if (c.status == vd::kStatusSuccess) {
            EXPECT_EQ(preferred, 0u);
            EXPECT_EQ(mode.monitor_video_signal_info.active_size, (vd::Region2D{3200, 1080}));
        } else {
            EXPECT_EQ(mode.size, 0u);  // nothing written
        }
    }
    EXPECT_EQ(host_.DebugTexts().front(), "------------------------IddSampleParseMonitorDescription\n");
}

TEST_F(DriverTest, ZeroSizeBuffersGetTheCountAndNothingWritten) {
    std::array<vd::MonitorModeRecord, 1> untouched{};
    std::uint32_t count = 0;
    std::uint32_t preferred = 7;
    // Whatever the description: the caller asks for the count only.
    EXPECT_EQ(IddSampleParseMonitorDescription(host_, Describe({1, 2, 3}), std::span(untouched).first(0),
                                               count, preferred),
              vd::kStatusSuccess);
    EXPECT_EQ(count, 1u);

    count = 0;
    preferred = 7;
    EXPECT_EQ(
        MonitorGetDefaultModes(host_, vd::Object::None, std::span(untouched).first(0), count, preferred),
        vd::kStatusSuccess);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(preferred, 0u);

    std::array<vd::TargetModeRecord, 1> untouched_target{};
    count = 0;
    EXPECT_EQ(
        IddSampleMonitorQueryModes(host_, vd::Object::None, std::span(untouched_target).first(0), count),
        vd::kStatusSuccess);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(untouched[0].size, 0u);
    EXPECT_EQ(untouched_target[0].size, 0u);
}

TEST_F(DriverTest, WithoutIniTheTargetModeIs3200By1080At60) {
    ASSERT_EQ(host_.LoadDriver(DriverEntry), vd::kStatusSuccess);
    std::array<vd::TargetModeRecord, 2> modes{};
    std::uint32_t count = 0;
    EXPECT_EQ(IddSampleMonitorQueryModes(host_, vd::Object::None, modes, count), vd::kStatusSuccess);
    EXPECT_EQ(count, 1u);
    const vd::VideoSignalInfo& signal = modes[0].target_video_signal_info;
    EXPECT_EQ(signal.active_size, (vd::Region2D{3200, 1080}));
    EXPECT_EQ(signal.vsync_frequency, (vd::Rational{60, 1}));
    EXPECT_EQ(signal.pixel_rate, 60ull * 3200 * 1080);
    EXPECT_EQ(modes[1].size, 0u);
    EXPECT_EQ(AdapterCommitModes(host_, vd::Object::None), vd::kStatusSuccess);
}

TEST(ModeRecordTest, ArithmeticStaysInTheRecordsUnsignedTypes) {
    // A width of -1 as read becomes 0xFFFFFFFF; the 64-bit pixel rate does not wrap at 32 bits.
    const vd::MonitorModeRecord mode = CreateMonitorMode(0xFFFFFFFFu, 100000, 60, vd::ModeOrigin::Driver);
    EXPECT_EQ(mode.monitor_video_signal_info.pixel_rate, 60ull * 0xFFFFFFFFull * 100000ull);
    EXPECT_EQ(mode.monitor_video_signal_info.hsync_frequency.numerator, 6000000u);
    const vd::MonitorModeRecord huge = CreateMonitorMode(1, 0x80000000u, 60, vd::ModeOrigin::Driver);
    EXPECT_EQ(huge.monitor_video_signal_info.hsync_frequency.numerator,
              static_cast<std::uint32_t>(60ull * 0x80000000ull));
}

}  // namespace
}  // namespace vmonitor
