// The mirror window under SDL's dummy video driver (software renderer): pixels read back before each present.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "FakeBackend.h"
#include "H264Clip.h"
#include "WaitFor.h"
#include "receiver/AddressText.h"
#include "receiver/CloseClock.h"
#include "receiver/MirrorWindow.h"
#include "receiver/VideoScreen.h"
#include "streamfront/ExeDir.h"

using namespace receiver;
using receiver_test::FakeServers;
namespace fs = std::filesystem;

namespace {

std::atomic<uint32_t> fake_now{100000};
uint32_t FakeClock() {
    return fake_now;
}

struct Colour {
    int y, u, v;
};
constexpr Colour kRed{81, 90, 240}, kGreen{145, 54, 34}, kBlue{41, 240, 110}, kWhite{235, 128, 128};

struct Sender {
    unsigned char address[4];
    raop_connection_t conn{};
    explicit Sender(unsigned char last) : address{127, 0, 0, last} {
        conn.kind = RECEIVER_CONNECTION_RAOP;
        conn.remote = address;
        conn.remotelen = 4;
    }
};

// The last frame the window was about to present.
struct Frames {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

class MirrorWindowTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string pattern = (fs::temp_directory_path() / "window-test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
        // "simhei.ttf" is opened by its bare name; the build links it next to the programs.
        ASSERT_EQ(chdir(streamfront::GetExeDir().c_str()), 0);
        FakeServers::Get().Reset();
        receiver_test::UseFakeServers();
        SetTickCountForTest(FakeClock);
        SetLastCloseTime(0);
        SetFrameProbeForTest([this](int w, int h, const std::vector<uint32_t>& argb) {
            std::lock_guard lock(frames_.mutex);
            frames_.count++;
            frames_.width = w;
            frames_.height = h;
            frames_.pixels = argb;
            frames_.changed.notify_all();
        });
    }
    void TearDown() override {
        VideoScreenShutdown();
        SetFrameProbeForTest(nullptr);
        SetPictureFolderForTest("");
        SetTickCountForTest(nullptr);
        fs::remove_all(home_);
    }
    void Start(const std::u16string& key = u"", NameCallback name = nullptr) {
        VideoScreenStart("Lumora-1", mac_, 640, 360, nullptr, std::move(name), key);
    }
    ReceiverCallbacks& Callbacks() { return FakeServers::Get().callbacks; }

    // One solid picture from a sender, as a mirror frame.
    void Send(Sender& s, Colour c, int width = 320, int height = 180) {
        const auto key = std::make_tuple(c.y, c.u, c.v, width, height);
        auto& unit = units_[key];
        if (unit.empty()) {
            receiver_test::ClipOptions o;
            o.width = width;
            o.height = height;
            o.frames = 1;
            o.slices = 1;
            o.solid_y = c.y;
            o.solid_u = c.u;
            o.solid_v = c.v;
            unit = receiver_test::LengthPrefixed(receiver_test::EncodeClip(o).units.at(0));
        }
        Callbacks().mirror_video_data(&s.conn, unit.data(), static_cast<int>(unit.size()), 0, 0, 0);
    }
    // Sends (through send) until a frame satisfies check; false after 10 s.
    template <typename Send, typename Check>
    bool Until(Send send, Check check) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            int seen;
            {
                std::lock_guard lock(frames_.mutex);
                seen = frames_.count;
            }
            send();
            std::unique_lock lock(frames_.mutex);
            frames_.changed.wait_for(lock, std::chrono::milliseconds(200), [&] { return frames_.count > seen; });
            if (frames_.count > seen && check()) {
                return true;
            }
        }
        return false;
    }
    // Under frames_.mutex (inside a check).
    uint32_t At(int x, int y) const { return frames_.pixels[static_cast<size_t>(y * frames_.width + x)]; }
    static bool Near(uint32_t argb, Colour c) {
        // The expected colour in RGB, from the same BT.601 limited-range conversion the renderer uses.
        const double Y = 1.164 * (c.y - 16), U = c.u - 128, V = c.v - 128;
        const double r = Y + 1.596 * V, g = Y - 0.392 * U - 0.813 * V, b = Y + 2.017 * U;
        auto close = [](int have, double want) { return std::abs(have - std::clamp(want, 0.0, 255.0)) < 40; };
        return close((argb >> 16) & 0xFF, r) && close((argb >> 8) & 0xFF, g) && close(argb & 0xFF, b);
    }
    static bool Black(uint32_t argb) {
        return ((argb >> 16) & 0xFF) < 16 && ((argb >> 8) & 0xFF) < 16 && (argb & 0xFF) < 16;
    }
    int WhiteIn(int x0, int y0, int w, int h) const {
        int n = 0;
        for (int y = y0; y < y0 + h; y++) {
            for (int x = x0; x < x0 + w; x++) {
                const uint32_t p = At(x, y);
                n += ((p >> 16) & 0xFF) >= 0xE0 && ((p >> 8) & 0xFF) >= 0xE0 && (p & 0xFF) >= 0xE0 ? 1 : 0;
            }
        }
        return n;
    }

    unsigned char mac_[6] = {1, 2, 3, 4, 5, 6};
    std::string home_;
    Frames frames_;
    std::map<std::tuple<int, int, int, int, int>, receiver_test::Bytes> units_;
};

TEST_F(MirrorWindowTest, ThreeStreamsFillThreeCellsAndTheCodeShowsOnlyWhileSet) {
    Start();
    Sender a(2), b(3), c(4);
    auto send_all = [&] {
        Send(a, kRed);
        Send(b, kGreen);
        Send(c, kBlue);
    };
    ASSERT_TRUE(Until(send_all, [&] {
        return frames_.width == 640 && frames_.height == 360 && Near(At(160, 120), kRed) &&
               Near(At(480, 120), kGreen) && Near(At(160, 300), kBlue);
    }));
    {
        std::lock_guard lock(frames_.mutex);
        EXPECT_TRUE(Black(At(480, 270))) << std::hex << At(480, 270);
        EXPECT_EQ(WhiteIn((640 - 280) / 2, 10, 280, 52), 0);
    }
    VideoScreenStart("ignored", mac_, 100, 100, nullptr, nullptr, u"1234");
    EXPECT_TRUE(Until(send_all, [&] { return WhiteIn((640 - 280) / 2, 10, 280, 52) > 20; }));
    VideoScreenStart("ignored", mac_, 100, 100, nullptr, nullptr, u"");
    EXPECT_TRUE(Until(send_all, [&] { return WhiteIn((640 - 280) / 2, 10, 280, 52) == 0; }));
}

TEST_F(MirrorWindowTest, EachLabelIsDrawnAtItsCellsCorner) {
    Start(u"", [](std::u16string_view a) { return u"第 " + std::u16string(a.substr(8)) + u" 组"; });
    Sender a(2), b(3);
    auto labelled = [&](int x0) {
        int black = 0;
        for (int y = 2; y < 38; y++) {
            for (int x = x0 + 2; x < x0 + 118; x++) {
                black += Black(At(x, y)) ? 1 : 0;
            }
        }
        return black > 116 * 36 / 2 && WhiteIn(x0, 0, 120, 40) > 20;
    };
    // Two streams of 320x180 on 640x360: two cells of 320 by 360.
    EXPECT_TRUE(Until([&] { Send(a, kRed); Send(b, kGreen); }, [&] {
        return frames_.width == 640 && Near(At(160, 180), kRed) && labelled(0) && labelled(320);
    }));
}

TEST_F(MirrorWindowTest, AClickShowsAStreamAloneAndTheNextReturnsToTheGrid) {
    Start();
    Sender a(2), b(3);
    auto send = [&] { Send(a, kRed); Send(b, kGreen); };
    ASSERT_TRUE(Until(send, [&] { return Near(At(160, 180), kRed) && Near(At(480, 180), kGreen); }));
    auto click = [](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    };
    click(480, 180);
    // Alone: fitted into 640x360 and centred, over the whole window.
    EXPECT_TRUE(Until(send, [&] { return Near(At(20, 180), kGreen) && Near(At(620, 180), kGreen); }));
    {
        std::lock_guard lock(CurrentScreen()->hMutex);
        const VideoChannel& green = *CurrentScreen()->Channels.at(u"127.0.0.3");
        EXPECT_EQ(CurrentScreen()->Selected, &green);
        EXPECT_EQ(green.Rect.x, 0);
        EXPECT_EQ(green.Rect.width, 640);
        EXPECT_EQ(green.Rect.height, 360);
    }
    click(100, 100);
    EXPECT_TRUE(Until(send, [&] { return Near(At(160, 180), kRed) && Near(At(480, 180), kGreen); }));
}

TEST_F(MirrorWindowTest, TheCloseButtonDropsEverySenderAndRefusesFor3000Ms) {
    Start();
    Sender a(2);
    ASSERT_TRUE(Until([&] { Send(a, kRed); }, [&] { return Near(At(320, 180), kRed); }));
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.x = 640 - 30;
    e.button.y = 10;
    SDL_PushEvent(&e);
    receiver_test::WaitFor([] { return LastCloseTime() == fake_now; });
    ASSERT_EQ(LastCloseTime(), fake_now.load());
    EXPECT_EQ(FakeServers::Get().drops, 1);
    EXPECT_EQ(CurrentScreen()->ChannelCount, 0u);
    EXPECT_EQ(Callbacks().conn_allowed(&a.conn, a.address, 4), 0);
    fake_now += 2999;
    EXPECT_EQ(Callbacks().conn_allowed(&a.conn, a.address, 4), 0);
    fake_now += 1;
    EXPECT_EQ(Callbacks().conn_allowed(&a.conn, a.address, 4), 1);
    // The next picture brings the window back.
    EXPECT_TRUE(Until([&] { Send(a, kBlue); }, [&] { return Near(At(320, 180), kBlue); }));
}

TEST_F(MirrorWindowTest, AStreamThatJoinsTheSameGridBlanksTheOthersUntilTheirNextPictures) {
    Start();
    Sender a(2), b(3), c(4), d(5);
    ASSERT_TRUE(Until([&] { Send(a, kRed); Send(b, kGreen); Send(c, kBlue); },
                      [&] { return Near(At(160, 90), kRed) && Near(At(480, 90), kGreen) && Near(At(160, 270), kBlue); }));
    EXPECT_TRUE(Until([&] { Send(d, kWhite); }, [&] {
        return Near(At(480, 270), kWhite) && Black(At(160, 90)) && Black(At(480, 90)) && Black(At(160, 270));
    }));
}

TEST_F(MirrorWindowTest, WithoutItsPicturesTheCloseAreaStillWorks) {
    const fs::path empty = fs::path(home_) / "no-pictures";
    fs::create_directory(empty);
    SetPictureFolderForTest(empty.string() + "/");
    Start(u"1234");
    Sender a(2);
    ASSERT_TRUE(Until([&] { Send(a, kRed); }, [&] { return Near(At(640 - 30, 15), kRed); }));  // no button drawn
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.x = 640 - 59;
    e.button.y = 29;
    SDL_PushEvent(&e);
    receiver_test::WaitFor([] { return FakeServers::Get().drops > 0; });
    EXPECT_EQ(FakeServers::Get().drops, 1);
}

TEST_F(MirrorWindowTest, AFontThatCannotBeOpenedEndsTheReceiverAndASecondStartWorks) {
    ASSERT_EQ(chdir(home_.c_str()), 0);
    Start();
    EXPECT_TRUE(receiver_test::WaitFor([] { return CurrentScreen() == nullptr; }));
    EXPECT_EQ(FakeServers::Get().stops, 1);
    ASSERT_EQ(chdir(streamfront::GetExeDir().c_str()), 0);
    Start();
    Sender a(2);
    EXPECT_TRUE(Until([&] { Send(a, kRed); }, [&] { return Near(At(320, 180), kRed); }));
}

}  // namespace
