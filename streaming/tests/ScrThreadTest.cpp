// The screen worker over the session's teaching monitors: it queues pictures of the display it is told,
// follows a change of display, waits for the output thread, stops with it, and never overfills its FIFO.
#include <atomic>
#include <cstdlib>
#include <stdexcept>

#include <gtest/gtest.h>

#include "WorkerTestSupport.h"
#include "platform/capture/tests/TestWindows.h"
#include "streaming/DxgiCapture.h"
#include "streaming/LiveException.h"
#include "streaming/ScrThread.h"

namespace streaming {
namespace {

using platform::capture::testing::SolidWindow;
using testing::LumaAt;
using testing::MakePicture;
using testing::WaitUntil;

constexpr std::uint32_t kLight = 0xF0F0F0;  // luma about 222
constexpr std::uint32_t kDark = 0x101010;   // luma about 30
constexpr int kWaitMs = 10000;

bool IsLight(const AVFrame& picture, int x, int y) {
    return LumaAt(picture, x, y) > 180;
}
bool IsDark(const AVFrame& picture, int x, int y) {
    return LumaAt(picture, x, y) < 60;
}

class ScrThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs the headless X session";
        }
        teach1_ = std::make_unique<SolidWindow>(platform::capture::Area{0, 0, 1600, 1080}, kLight);
        teach2_ = std::make_unique<SolidWindow>(platform::capture::Area{1600, 0, 1600, 1080}, kDark);
    }
    void TearDown() override {
        std::lock_guard lock(CaptureLock);
        DxgiCapture.reset();
    }

    TOutputStateReader Reader() {
        return [this] { return output_state_.load(); };
    }

    // Reads pictures until one satisfies the test or the deadline passes.
    static bool ReadsPictureWhere(TScrThread& worker, AVFrame& picture,
                                  const std::function<bool(const AVFrame&)>& wanted) {
        return WaitUntil([&] { return worker.Fifo.ReadPicture(picture) && wanted(picture); }, kWaitMs);
    }

    std::atomic<std::int32_t> output_state_{kLiveRunning};
    std::unique_ptr<SolidWindow> teach1_;
    std::unique_ptr<SolidWindow> teach2_;
};

TEST_F(ScrThreadTest, DxgiWayQueuesTheNamedDisplayAndFollowsSetDeviceName) {
    TScrThread worker("TEACH1", 10.0f, 320, 180, 10, Reader());
    EXPECT_EQ(worker.State, kLiveStarting);
    worker.Start();
    FrameHandle picture = MakePicture(320, 180);
    ASSERT_TRUE(ReadsPictureWhere(worker, *picture, [](const AVFrame&) { return true; }));
    EXPECT_EQ(worker.State, kLiveRunning);
    EXPECT_TRUE(IsLight(*picture, 160, 90)) << LumaAt(*picture, 160, 90);

    worker.SetDeviceName("TEACH2");
    EXPECT_TRUE(ReadsPictureWhere(worker, *picture, [](const AVFrame& p) { return IsDark(p, 160, 90); }));

    // An unchanged screen keeps feeding the output with the last picture.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(ReadsPictureWhere(worker, *picture, [](const AVFrame& p) { return IsDark(p, 10, 170); }));
    }
}

TEST_F(ScrThreadTest, EmptyDeviceNameCapturesTheDisplayAtOrigin) {
    TScrThread worker("", 8.1f, 160, 90, 10, Reader());
    worker.Start();
    FrameHandle picture = MakePicture(160, 90);
    ASSERT_TRUE(ReadsPictureWhere(worker, *picture, [](const AVFrame&) { return true; }));
    EXPECT_TRUE(IsLight(*picture, 80, 45));
}

TEST_F(ScrThreadTest, WaitsForTheOutputAndStopsWhenAsked) {
    output_state_ = kLiveStarting;
    TScrThread worker("TEACH1", 10.0f, 320, 180, 10, Reader());
    worker.Start();
    ASSERT_TRUE(WaitUntil([&] { return worker.State == kLiveRunning; }, kWaitMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(worker.Fifo.Size(), 0u);

    worker.State = kLiveStopped;  // the pusher's request
    worker.WaitFor();
    EXPECT_EQ(worker.State, kLiveStopped);
    EXPECT_EQ(worker.Fifo.Size(), 0u);
}

TEST_F(ScrThreadTest, EndsWhenTheOutputThreadEnds) {
    for (const std::int32_t ended : {kLiveEnded, kLiveStopped}) {
        SCOPED_TRACE(ended);
        output_state_ = kLiveRunning;
        TScrThread worker("TEACH1", 10.0f, 320, 180, 10, Reader());
        worker.Start();
        ASSERT_TRUE(WaitUntil([&] { return worker.Fifo.Size() > 0; }, kWaitMs));
        output_state_ = ended;
        EXPECT_TRUE(WaitUntil([&] { return worker.State == kLiveStopped; }, kWaitMs));
    }
}

TEST_F(ScrThreadTest, StalledOutputNeverOverfillsTheFifo) {
    struct Case {
        int width;
        int height;
        std::size_t pictures;  // whole pictures that fit 31,104,000 bytes
    };
    const Case cases[] = {{1920, 1080, 10}, {1280, 720, 22}, {641, 361, 89}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        TScrThread worker("TEACH1", 10.0f, c.width, c.height, 10, Reader());
        worker.Start();
        const std::size_t picture_bytes = TPictureFifo::PictureBytes(c.width, c.height);
        // Before the loop has made the FIFO it has no room at all.
        ASSERT_TRUE(WaitUntil([&] { return worker.State == kLiveRunning; }, kWaitMs));
        ASSERT_TRUE(WaitUntil([&] { return worker.Fifo.Space() < picture_bytes; }, kWaitMs * 3));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(worker.Fifo.Size(), c.pictures * picture_bytes);
        EXPECT_LE(worker.Fifo.Size(), TPictureFifo::kCapacityBytes);
        EXPECT_EQ(worker.State, kLiveRunning);
    }
}

TEST_F(ScrThreadTest, UnknownDisplayEndsTheWorker) {
    TScrThread worker("TEACH9", 10.0f, 320, 180, 10, Reader());
    worker.Start();
    EXPECT_TRUE(WaitUntil([&] { return worker.State == kLiveStopped; }, kWaitMs));
    EXPECT_EQ(worker.Fifo.Size(), 0u);
}

TEST_F(ScrThreadTest, BelowWindows81TheRecorderGrabsTheWholeScreen) {
    TScrThread worker("TEACH2", 6.1f, 320, 108, 10, Reader());  // the name is not used this way
    worker.Start();
    FrameHandle picture = MakePicture(320, 108);
    ASSERT_TRUE(ReadsPictureWhere(worker, *picture, [](const AVFrame&) { return true; }));
    EXPECT_TRUE(IsLight(*picture, 40, 54)) << LumaAt(*picture, 40, 54);
    EXPECT_TRUE(IsDark(*picture, 280, 54)) << LumaAt(*picture, 280, 54);
}

class ScrThreadWithoutDisplay : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* display = std::getenv("DISPLAY")) {
            saved_display_ = display;
        }
        setenv("DISPLAY", ":987654", 1);
        std::lock_guard lock(CaptureLock);
        DxgiCapture.reset();
    }
    void TearDown() override {
        if (saved_display_.empty()) {
            unsetenv("DISPLAY");
        } else {
            setenv("DISPLAY", saved_display_.c_str(), 1);
        }
    }
    std::string saved_display_;
};

TEST_F(ScrThreadWithoutDisplay, EachWayFailsWithItsOwnText) {
    try {
        TScrThread worker("", 10.0f, 320, 180, 10, [] { return kLiveRunning; });
        ADD_FAILURE() << "must throw";
    } catch (const LiveException&) {
        ADD_FAILURE() << "the shared capture's failure is no device failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "初始化Dxgi失败2");
    }
    EXPECT_EQ(DxgiCapture, nullptr);
    try {
        TScrThread worker("", 6.1f, 320, 180, 10, [] { return kLiveRunning; });
        ADD_FAILURE() << "must throw";
    } catch (const LiveException& error) {
        EXPECT_EQ(error.code, kLiveCaptureError);
        EXPECT_STREQ(error.what(), "Couldn't open input video stream.（无法打开输入流）\n");
    }
}

}  // namespace
}  // namespace streaming
