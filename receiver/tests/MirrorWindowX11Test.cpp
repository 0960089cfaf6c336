// The mirror window on the headless X session: found by class and title as the other programs find it.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>
#include <unistd.h>

#include "LoopbackPeer.h"
#include "WaitFor.h"
#include "platform/x11/Windows.h"
#include "platform/x11/tests/TestWindow.h"
#include "receiver/CloseClock.h"
#include "receiver/VideoScreen.h"
#include "receiver/dnssd.h"
#include "streamfront/ExeDir.h"

using namespace receiver;
namespace fs = std::filesystem;

namespace {

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, p)) {
            out += buffer;
        }
        pclose(p);
    }
    return out;
}

class MirrorWindowX11Test : public platform::x11::test_support::HeadlessSessionTest {};

TEST_F(MirrorWindowX11Test, ARedStreamShowsInAWindowOfClassSdlAppNamedLumora) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_VIDEODRIVER");
    std::string home = (fs::temp_directory_path() / "x11-window-test.XXXXXX").string();
    ASSERT_NE(mkdtemp(home.data()), nullptr);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    ASSERT_EQ(chdir(streamfront::GetExeDir().c_str()), 0);
    SetBackendFactoryForTest(nullptr);  // the receiver's own servers, unadvertised
    dnssd_set_library_file(DNSSD_FAILING_LIBRARY);
    SetLastCloseTime(0);
    ASSERT_TRUE(receiver_test::WaitFor(receiver_test::ReceiverPortsFree, std::chrono::seconds(15)));
    const unsigned char mac[6] = {1, 2, 3, 4, 5, 6};
    VideoScreenStart("Lumora-1", mac, 640, 360, nullptr, nullptr, u"");
    // A time-limited RTSP push of a solid red source.
    auto push = std::async(std::launch::async, [] {
        Output("ffmpeg -hide_banner -loglevel error -re -f lavfi -i color=c=red:size=320x180:rate=30 -t 8 "
               "-c:v libx264 -bf 0 -pix_fmt yuv420p -f rtsp -rtsp_transport tcp rtsp://127.0.0.1:5000/live 2>&1");
    });

    platform::x11::WindowId window = 0;
    ASSERT_TRUE(receiver_test::WaitFor([&] {
        window = platform::x11::FindWindow("SDL_app", "Lumora");
        return window != 0 && platform::x11::IsVisibleWindowOf("SDL_app", "Lumora");
    }, std::chrono::seconds(30)));
    const std::string props = Output("xprop -id " + std::to_string(window) + " WM_CLASS _NET_WM_NAME");
    EXPECT_NE(props.find("WM_CLASS(STRING) = \"SDL_app\""), std::string::npos) << props;
    EXPECT_NE(props.find("\"Lumora\""), std::string::npos) << props;

    // The picture on the screen: red in the window's middle.
    EXPECT_TRUE(receiver_test::WaitFor([&] {
        const platform::x11::Image shot = platform::x11::CaptureWindow(window);
        if (shot.empty()) {
            return false;
        }
        const uint32_t p = shot.pixels[static_cast<size_t>(shot.height / 2 * shot.width + shot.width / 2)];
        return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60;
    }));

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONUP;
    click.button.x = 640 - 30;
    click.button.y = 10;
    SDL_PushEvent(&click);
    EXPECT_TRUE(receiver_test::WaitFor([] { return !platform::x11::IsVisibleWindowOf("SDL_app", "Lumora"); }));
    VideoScreenShutdown();
    push.get();
    dnssd_set_library_file(nullptr);
    fs::remove_all(home);
}

}  // namespace
