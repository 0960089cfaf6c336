// The shared desktop capture over the session's two teaching monitors: each name gives its own monitor's
// picture, an unchanged monitor gives nothing and leaves the caller's values alone, names are exact.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "PrivateXServer.h"
#include "platform/capture/tests/TestWindows.h"
#include "streaming/DxgiCapture.h"

namespace streaming {
namespace {

using platform::capture::testing::RgbAt;
using platform::capture::testing::SolidWindow;

constexpr std::uint32_t kTeach1Colour = 0xE03010;
constexpr std::uint32_t kTeach2Colour = 0x10B040;
constexpr std::uint8_t kSentinel = 0x5A;
constexpr std::size_t kZeroedBytes = 10000;

class DxgiCaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs the headless X session";
        }
        teach1_ = std::make_unique<SolidWindow>(platform::capture::Area{0, 0, 1600, 1080}, kTeach1Colour);
        teach2_ = std::make_unique<SolidWindow>(platform::capture::Area{1600, 0, 1600, 1080}, kTeach2Colour);
        buffer_.assign(kDxgiBufferBytes, kSentinel);
    }

    bool Untouched() const {
        for (std::uint8_t byte : buffer_) {
            if (byte != kSentinel) {
                return false;
            }
        }
        return true;
    }

    std::unique_ptr<SolidWindow> teach1_;
    std::unique_ptr<SolidWindow> teach2_;
    std::vector<std::uint8_t> buffer_;
};

TEST_F(DxgiCaptureTest, EachNameDeliversItsOwnMonitor) {
    struct Case {
        const char* name;
        std::uint32_t colour;
    };
    const Case cases[] = {{"", kTeach1Colour}, {"TEACH1", kTeach1Colour}, {"TEACH2", kTeach2Colour}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDxgiCapture capture;  // a new object delivers its first picture at once
        EXPECT_EQ(capture.DefaultDeviceName, "TEACH1");
        int width = -1;
        int height = -1;
        buffer_.assign(kDxgiBufferBytes, kSentinel);
        ASSERT_TRUE(capture.CaptureFrame(c.name, buffer_.data(), width, height));
        EXPECT_EQ(width, 1600);
        EXPECT_EQ(height, 1080);
        EXPECT_EQ(RgbAt(buffer_.data(), width, 800, 540), c.colour);
        EXPECT_EQ(RgbAt(buffer_.data(), width, 1599, 1079), c.colour);
        // 10,000 bytes are 2,500 pixels of the top row; the next one shows the screen again.
        EXPECT_EQ(std::count(buffer_.begin(), buffer_.begin() + kZeroedBytes, 0),
                  std::ptrdiff_t{kZeroedBytes});
        EXPECT_EQ(RgbAt(buffer_.data(), width, 899, 1), 0u);
        EXPECT_EQ(RgbAt(buffer_.data(), width, 900, 1), c.colour);
        // Nothing is written past the monitor's own picture.
        EXPECT_EQ(buffer_[std::size_t{1600} * 1080 * 4], kSentinel);
    }
}

TEST_F(DxgiCaptureTest, UnchangedMonitorLeavesBufferAndSizesUntouched) {
    TDxgiCapture capture;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(capture.CaptureFrame("TEACH2", buffer_.data(), width, height));

    buffer_.assign(kDxgiBufferBytes, kSentinel);
    width = -7;
    height = -9;
    EXPECT_FALSE(capture.CaptureFrame("TEACH2", buffer_.data(), width, height));
    EXPECT_EQ(width, -7);
    EXPECT_EQ(height, -9);
    EXPECT_TRUE(Untouched());

    teach1_->SetColour(0x303030);  // a change of the other monitor is no change of this one
    EXPECT_FALSE(capture.CaptureFrame("TEACH2", buffer_.data(), width, height));
    EXPECT_TRUE(Untouched());

    teach2_->SetColour(0x0000FF);
    ASSERT_TRUE(capture.CaptureFrame("TEACH2", buffer_.data(), width, height));
    EXPECT_EQ(width, 1600);
    EXPECT_EQ(RgbAt(buffer_.data(), width, 100, 100), 0x0000FFu);
}

TEST_F(DxgiCaptureTest, NamesAreExactAndCaseSensitive) {
    TDxgiCapture capture;
    for (const char* name : {"teach1", "TEACH", "TEACH1 ", "TEACH3", "screen"}) {
        SCOPED_TRACE(name);
        int width = -1;
        int height = -1;
        try {
            capture.CaptureFrame(name, buffer_.data(), width, height);
            ADD_FAILURE() << "must throw";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "DeviceName NOT found");
        }
        EXPECT_EQ(width, -1);
        EXPECT_TRUE(Untouched());
    }
}

TEST_F(DxgiCaptureTest, FreedCaptureKnowsNoDisplay) {
    TDxgiCapture capture;
    capture.Free();
    int width = -1;
    int height = -1;
    EXPECT_TRUE(capture.Outputs.empty());
    EXPECT_THROW(capture.CaptureFrame("TEACH1", buffer_.data(), width, height), std::runtime_error);
}

TEST(DxgiCaptureLargeScreen, PictureLargerThanTheBufferIsRefusedWithoutWriting) {
    testing::PrivateXServer server(4000, 2200);  // 35,200,000 bytes of picture
    ASSERT_TRUE(server.IsRunning());
    TDxgiCapture capture;
    ASSERT_EQ(capture.Outputs.size(), 1u);
    EXPECT_FALSE(capture.DefaultDeviceName.empty());
    // Exactly the callers' buffer: anything written beyond it is a heap overflow that ASan reports.
    std::vector<std::uint8_t> buffer(kDxgiBufferBytes, kSentinel);
    int width = -1;
    int height = -1;
    EXPECT_FALSE(capture.CaptureFrame("", buffer.data(), width, height));
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), kSentinel),
              static_cast<std::ptrdiff_t>(buffer.size()));
}

TEST(DxgiCaptureWithoutDisplay, ConstructionFailsWithEnglishText) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display != nullptr ? display : "";
    setenv("DISPLAY", ":987654", 1);
    try {
        TDxgiCapture capture;
        ADD_FAILURE() << "construction must fail";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "X display cannot be opened");
    }
    if (display != nullptr) {
        setenv("DISPLAY", saved.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

}  // namespace
}  // namespace streaming
