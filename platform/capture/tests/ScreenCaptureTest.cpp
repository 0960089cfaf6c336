// Capture of areas of the test session's screen: pictures show what is drawn there, an unchanged area says so
// without touching the caller's buffer, and a change elsewhere on the screen is not a change of the area.
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "platform/capture/ScreenCapture.h"
#include "platform/capture/tests/TestWindows.h"

namespace platform::capture {
namespace {

using testing::RgbAt;
using testing::SolidWindow;

constexpr Area kTeach1{0, 0, 1600, 1080};
constexpr Area kTeach2{1600, 0, 1600, 1080};
constexpr std::uint8_t kSentinel = 0xA5;

class ScreenCaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs the headless X session";
        }
    }

    static std::vector<std::uint8_t> BufferFor(const Area& area) {
        return std::vector<std::uint8_t>(static_cast<std::size_t>(area.width) * area.height * 4, kSentinel);
    }
    static bool Untouched(const std::vector<std::uint8_t>& buffer) {
        for (std::uint8_t byte : buffer) {
            if (byte != kSentinel) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(ScreenCaptureTest, FirstGrabDeliversThenNoChangeUntilTheAreaIsDrawn) {
    SolidWindow window(kTeach1, 0x204080);
    ScreenSource source;
    EXPECT_EQ(source.ScreenWidth(), 3200);
    EXPECT_EQ(source.ScreenHeight(), 1080);
    const int watch = source.Watch(kTeach1);

    std::vector<std::uint8_t> buffer = BufferFor(kTeach1);
    ASSERT_EQ(source.Grab(watch, buffer.data(), buffer.size()), FrameResult::NewFrame);
    EXPECT_EQ(RgbAt(buffer.data(), kTeach1.width, 0, 0), 0x204080u);
    EXPECT_EQ(RgbAt(buffer.data(), kTeach1.width, 1599, 1079), 0x204080u);

    std::vector<std::uint8_t> untouched = BufferFor(kTeach1);
    EXPECT_EQ(source.Grab(watch, untouched.data(), untouched.size()), FrameResult::NoChange);
    EXPECT_TRUE(Untouched(untouched));

    window.SetColour(0xC01020);
    ASSERT_EQ(source.Grab(watch, buffer.data(), buffer.size()), FrameResult::NewFrame);
    EXPECT_EQ(RgbAt(buffer.data(), kTeach1.width, 800, 540), 0xC01020u);
    EXPECT_EQ(source.Grab(watch, untouched.data(), untouched.size()), FrameResult::NoChange);
}

TEST_F(ScreenCaptureTest, ViewShowsThePictureInPlaceAndFollowsTheChangeTracking) {
    SolidWindow window(kTeach2, 0x204080);
    ScreenSource source;
    const int watch = source.Watch(kTeach2);
    std::uint8_t* pixels = nullptr;
    ASSERT_EQ(source.GrabView(watch, pixels), FrameResult::NewFrame);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(RgbAt(pixels, kTeach2.width, 0, 0), 0x204080u);
    EXPECT_EQ(RgbAt(pixels, kTeach2.width, 1599, 1079), 0x204080u);

    std::uint8_t* unchanged = nullptr;
    EXPECT_EQ(source.GrabView(watch, unchanged), FrameResult::NoChange);
    EXPECT_EQ(unchanged, nullptr);

    window.SetColour(0xC01020);
    ASSERT_EQ(source.GrabView(watch, pixels), FrameResult::NewFrame);
    EXPECT_EQ(RgbAt(pixels, kTeach2.width, 800, 540), 0xC01020u);
    EXPECT_EQ(source.GrabView(99, unchanged), FrameResult::Error);
}

TEST_F(ScreenCaptureTest, WatchesOfTwoMonitorsSeeOnlyTheirOwnChanges) {
    SolidWindow left(kTeach1, 0x112233);
    SolidWindow right(kTeach2, 0x445566);
    ScreenSource source;
    const int watch1 = source.Watch(kTeach1);
    const int watch2 = source.Watch(kTeach2);
    std::vector<std::uint8_t> buffer = BufferFor(kTeach1);

    ASSERT_EQ(source.Grab(watch1, buffer.data(), buffer.size()), FrameResult::NewFrame);
    EXPECT_EQ(RgbAt(buffer.data(), kTeach1.width, 10, 10), 0x112233u);
    ASSERT_EQ(source.Grab(watch2, buffer.data(), buffer.size()), FrameResult::NewFrame);
    EXPECT_EQ(RgbAt(buffer.data(), kTeach2.width, 10, 10), 0x445566u);

    right.SetColour(0x778899);
    EXPECT_EQ(source.Grab(watch1, buffer.data(), buffer.size()), FrameResult::NoChange);
    ASSERT_EQ(source.Grab(watch2, buffer.data(), buffer.size()), FrameResult::NewFrame);
    EXPECT_EQ(RgbAt(buffer.data(), kTeach2.width, 1599, 0), 0x778899u);
}

TEST_F(ScreenCaptureTest, ImpossibleGrabsFailWithoutWriting) {
    struct Case {
        const char* what;
        Area area;
        std::size_t buffer_bytes;
    };
    const Case cases[] = {
        {"area beyond the screen's right edge", {3000, 0, 400, 100}, 400 * 100 * 4},
        {"area with negative origin", {-1, 0, 100, 100}, 100 * 100 * 4},
        {"empty area", {0, 0, 0, 0}, 16},
        {"buffer one byte short", {0, 0, 100, 100}, 100 * 100 * 4 - 1},
    };
    ScreenSource source;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> buffer(c.buffer_bytes + 64, kSentinel);
        const int watch = source.Watch(c.area);
        EXPECT_EQ(source.Grab(watch, buffer.data(), c.buffer_bytes), FrameResult::Error);
        EXPECT_TRUE(Untouched(buffer));
    }
    std::vector<std::uint8_t> buffer(16, kSentinel);
    EXPECT_EQ(source.Grab(99, buffer.data(), buffer.size()), FrameResult::Error);
    EXPECT_TRUE(Untouched(buffer));
}

TEST_F(ScreenCaptureTest, PointerImageComesWithItsPixels) {
    ScreenSource source;
    const CursorImage cursor = source.Cursor();
    ASSERT_GT(cursor.width, 0);
    ASSERT_GT(cursor.height, 0);
    EXPECT_EQ(cursor.argb.size(), static_cast<std::size_t>(cursor.width) * cursor.height);
    EXPECT_LE(cursor.hotspot_x, cursor.width);
    EXPECT_LE(cursor.hotspot_y, cursor.height);
}

TEST(ScreenCaptureWithoutDisplay, UnreachableDisplayFailsWithEnglishText) {
    try {
        ScreenSource source(":987654");
        FAIL() << "construction must fail";
    } catch (const CaptureError& error) {
        EXPECT_STREQ(error.what(), "X display cannot be opened");
    }
}

}  // namespace
}  // namespace platform::capture
