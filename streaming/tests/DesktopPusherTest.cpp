// The desktop pusher's own rules: the pointer drawn into a picture, the encoder size of PushStart, and the
// failure texts of a target.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "RecordSink.h"
#include "WorkerTestSupport.h"
#include "platform/capture/tests/TestWindows.h"
#include "streaming/DrawCursor.h"
#include "streaming/ScrThread.h"
#include "streaming/DxgiCapture.h"
#include "streaming/DxgiPusherThread.h"
#include "support/LiveTestSupport.h"

namespace streaming::testing {
namespace {

constexpr int kWidth = 8;
constexpr int kHeight = 6;

// A 2 x 2 pointer of opaque white with its hot spot at (hx, hy), as XFixes hands it over.
platform::capture::CursorImage WhitePointer(int x, int y, int hx = 0, int hy = 0, std::uint32_t serial = 1) {
    platform::capture::CursorImage cursor;
    cursor.x = x;
    cursor.y = y;
    cursor.hotspot_x = hx;
    cursor.hotspot_y = hy;
    cursor.width = 2;
    cursor.height = 2;
    cursor.serial = serial;
    cursor.argb.assign(4, 0xFFFFFFFFu);
    return cursor;
}

// Image positions whose blue byte is not 0 any more.
std::vector<std::pair<int, int>> DrawnPixels(const std::vector<std::uint8_t>& image) {
    std::vector<std::pair<int, int>> drawn;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (image[(static_cast<std::size_t>(y) * kWidth + x) * 4] != 0) {
                drawn.emplace_back(x, y);
            }
        }
    }
    return drawn;
}

using Pixels = std::vector<std::pair<int, int>>;

TEST(DrawCursorTest, PointerPlacesAndCuts) {
    const struct {
        const char* name;
        TCursorQuery query;
        int display_left;
        int display_top;
        Pixels expected;
    } cases[] = {
        {"inside", {true, WhitePointer(3, 2)}, 0, 0, {{3, 2}, {4, 2}, {3, 3}, {4, 3}}},
        {"hot spot", {true, WhitePointer(4, 3, 1, 1)}, 0, 0, {{3, 2}, {4, 2}, {3, 3}, {4, 3}}},
        {"hidden", {false, WhitePointer(3, 2)}, 0, 0, {}},
        {"top above the image", {true, WhitePointer(3, 0, 0, 1)}, 0, 0, {}},
        {"left of the image", {true, WhitePointer(-1, 2)}, 0, 0, {{0, 2}, {0, 3}}},
        {"cut at the right", {true, WhitePointer(kWidth - 1, 2)}, 0, 0, {{kWidth - 1, 2}, {kWidth - 1, 3}}},
        {"cut at the bottom", {true, WhitePointer(3, kHeight - 1)}, 0, 0, {{3, kHeight - 1}, {4, kHeight - 1}}},
        {"display not at the origin", {true, WhitePointer(1603, 52)}, 1600, 50, {{3, 2}, {4, 2}, {3, 3}, {4, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCursorCache cache;
        std::vector<std::uint8_t> image(kWidth * kHeight * 4, 0);
        DrawCursor(cache, c.query, image.data(), kWidth, kHeight, c.display_left, c.display_top);
        EXPECT_EQ(DrawnPixels(image), c.expected);
    }
}

TEST(DrawCursorTest, FailedQueryDrawsTheCachedPointerAndANewShapeIsRenderedOnce) {
    TCursorCache cache;
    std::vector<std::uint8_t> image(kWidth * kHeight * 4, 0);
    DrawCursor(cache, TCursorQuery{true, WhitePointer(1, 1)}, image.data(), kWidth, kHeight, 0, 0);
    std::fill(image.begin(), image.end(), 0);
    DrawCursor(cache, std::nullopt, image.data(), kWidth, kHeight, 0, 0);
    EXPECT_EQ(DrawnPixels(image), (Pixels{{1, 1}, {2, 1}, {1, 2}, {2, 2}})) << "the cached pointer";

    // The same serial keeps the cached picture, even when the pixels handed over differ.
    platform::capture::CursorImage same = WhitePointer(5, 1);
    same.argb.assign(4, 0);
    std::fill(image.begin(), image.end(), 0);
    DrawCursor(cache, TCursorQuery{true, same}, image.data(), kWidth, kHeight, 0, 0);
    EXPECT_EQ(DrawnPixels(image).size(), 4u);
    same.serial = 2;
    std::fill(image.begin(), image.end(), 0);
    DrawCursor(cache, TCursorQuery{true, same}, image.data(), kWidth, kHeight, 0, 0);
    EXPECT_TRUE(DrawnPixels(image).empty()) << "a new serial renders the new picture";
}

TEST(DrawCursorTest, BlendsByThePointersFirstByteAndKeepsTheImagesFourth) {
    TCursorCache cache;
    platform::capture::CursorImage cursor = WhitePointer(0, 0);
    cursor.width = 1;
    cursor.height = 1;
    cursor.argb = {0x40'20'FF'80u};  // bytes B 0x80, G 0xFF, R 0x20, A 0x40
    std::vector<std::uint8_t> image = {100, 100, 100, 7};
    DrawCursor(cache, TCursorQuery{true, cursor}, image.data(), 1, 1, 0, 0);
    const double t = 0x80 / 255.0;
    EXPECT_EQ(image[0], static_cast<std::uint8_t>(t * 0x80 + (1 - t) * 100));
    EXPECT_EQ(image[1], static_cast<std::uint8_t>(t * 0xFF + (1 - t) * 100));
    EXPECT_EQ(image[2], static_cast<std::uint8_t>(t * 0x20 + (1 - t) * 100));
    EXPECT_EQ(image[3], 7);
}

TEST(DrawCursorTest, APointerLargerThanTheStoreIsCutAtTheBottom) {
    TCursorCache cache;
    platform::capture::CursorImage cursor;
    cursor.width = 200;
    cursor.height = 200;
    cursor.serial = 9;
    cursor.argb.assign(200 * 200, 0xFFFFFFFFu);
    RenderCursorImage(cache, cursor);
    EXPECT_TRUE(cache.HasImage);
    EXPECT_EQ(cache.ImageWidth, 200);
    EXPECT_EQ(cache.ImageHeight, 65536 / 800);
    EXPECT_EQ(cache.ImageStride, 800);
    cursor.width = 20000;
    cursor.height = 1;
    cursor.argb.assign(20000, 0xFFFFFFFFu);
    RenderCursorImage(cache, cursor);
    EXPECT_FALSE(cache.HasImage) << "not one row fits";
}

class DesktopPusherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs the headless X session";
        }
    }
    void TearDown() override {
        TDxgiPusherThread::Shutdown();
        TDxgiPusherThread::SetPassFailureObserver(nullptr);
        FailNextDxgiCaptures(0);
        std::lock_guard lock(CaptureLock);
        DxgiCapture.reset();
    }
};

TEST_F(DesktopPusherTest, PushStartRoundsDownToEvenAndLaterSizesKeepTheEncoder) {
    const suite_test::ClosedLoopbackPort closed;
    const std::string url = "rtsp://127.0.0.1:" + std::to_string(closed.port()) + "/";
    EXPECT_TRUE(PushStart("", url, 1281, 721));
    EXPECT_EQ(TDxgiPusherThread::EncoderSize(), (std::pair{1280, 720}));
    TDxgiPusherThread::SetTargets("", {url}, 1600, 1080);
    EXPECT_EQ(TDxgiPusherThread::EncoderSize(), (std::pair{1280, 720}));
    TDxgiPusherThread::Shutdown();
    EXPECT_EQ(TDxgiPusherThread::EncoderSize(), (std::pair{0, 0}));
    // SetTargets does not round: H.264 refuses an odd 4:2:0 size, and no pusher results.
    try {
        TDxgiPusherThread::SetTargets("", {}, 1601, 1081);
        ADD_FAILURE() << "an odd size opened";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "打开编码器失败");
    }
    EXPECT_EQ(TDxgiPusherThread::EncoderSize(), (std::pair{0, 0}));
}

TEST_F(DesktopPusherTest, TargetsThatCannotOpenFailWithTheirTexts) {
    const suite_test::ClosedLoopbackPort closed;
    AVCodecParameters* video = avcodec_parameters_alloc();
    video->codec_type = AVMEDIA_TYPE_VIDEO;
    video->codec_id = AV_CODEC_ID_H264;
    video->width = 64;
    video->height = 48;
    video->format = AV_PIX_FMT_YUV420P;
    const struct {
        std::string url;
        const char* text;
    } cases[] = {
        {"rtsp://127.0.0.1:" + std::to_string(closed.port()) + "/", "Error occurred when opening output URL\n"},
        {"", "Error occurred when opening output URL\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        try {
            TDxgiPusherThread::TTarget target(c.url, *video, AVRational{1, 10});
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.text);
        }
    }
    avcodec_parameters_free(&video);
}

// The live screen worker and the pusher share DxgiCapture: on a still screen both rebuild it (the worker
// after 11 empty captures, the pusher after 31). Once it is left empty, as a failed rebuild leaves it, and
// the pusher's next build is made to fail too, the worker keeps queueing pictures and the pusher builds it
// again at its next pass.
TEST_F(DesktopPusherTest, ALiveRecordingBesideThePusherKeepsItsPicturesWhileBothRebuildTheCapture) {
    platform::capture::testing::SolidWindow still(platform::capture::Area{0, 0, 1600, 1080}, 0x303030);
    RecordSink sink("127.0.0.6");
    ASSERT_TRUE(sink.Started());
    std::atomic<std::int32_t> output_state{kLiveRunning};
    TScrThread worker("", 10.0f, 320, 240, 10, [&] { return output_state.load(); });
    worker.Start();
    std::mutex failures_lock;
    std::vector<std::string> failures;
    TDxgiPusherThread::SetPassFailureObserver([&](const std::string& text) {
        std::lock_guard lock(failures_lock);
        failures.push_back(text);
    });
    TDxgiPusherThread::SetTargets("", {sink.Url().toStdString()}, 1600, 1080);
    ASSERT_TRUE(PumpUntil([&] { return !sink.Sessions().isEmpty(); }, 15000));
    FrameHandle picture = MakePicture(320, 240);
    // From the third second the screen changes, so the worker's count of empty captures starts again from 0
    // and the emptied capture is the pusher's to build, at its next pass, long before the worker's 11th.
    std::atomic<bool> changing = false;
    std::atomic<bool> painting = true;
    std::thread painter([&] {
        std::uint32_t grey = 0x30;
        while (painting.load()) {
            if (changing.load()) {
                grey ^= 0x08;
                still.SetColour(grey << 16 | grey << 8 | grey);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    for (int second = 0; second < 8; ++second) {
        SCOPED_TRACE(second);
        changing = changing.load() || second == 2;
        if (second == 3) {
            std::lock_guard lock(CaptureLock);
            DxgiCapture->Free();
            DxgiCapture.reset();
            FailNextDxgiCaptures(1);
        }
        int pictures = 0;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 1000) {
            pictures += worker.Fifo.ReadPicture(*picture) ? 1 : 0;
            PumpFor(10);
        }
        EXPECT_GE(pictures, 5) << "the worker's pictures go on";
    }
    painting = false;
    painter.join();
    TDxgiPusherThread::Shutdown();
    output_state = kLiveStopped;
    worker.TerminateAndWait();
    EXPECT_EQ(worker.State.load(), kLiveStopped);
    EXPECT_EQ(failures, (std::vector<std::string>{"初始化Dxgi失败1"}));
    const QJsonObject probe = Probe(sink.Sessions()[0], true);
    // 8 s at 10 a second; the failed build costs one idle pass, a busy machine a few frames more.
    EXPECT_GE(PacketsOfType(probe, "video").size(), 60u) << "the pusher kept encoding";
}

}  // namespace
}  // namespace streaming::testing
