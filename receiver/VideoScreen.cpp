#include "receiver/VideoScreen.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/log/Log.h"
#include "receiver/MirrorAudio.h"
#include "receiver/ReceiverKey.h"

namespace receiver {
namespace {

using platform::log::Level;

std::atomic<VideoScreen*> current_screen{nullptr};
// Guards creating and ending the screen; the render thread's handle waits here for its join once it ended.
std::mutex lifecycle;
std::condition_variable screen_gone;
std::thread ended_render_thread;
BackendFactory backend_factory = nullptr;
PassHook pass_hook;

// State of the unit besides the object.
char ServiceName[256];
uint16_t ReceiverPorts[2] = {5000, 7000};
unsigned char HardwareAddress[6];

std::unique_ptr<ReceiverBackend> MakeBackend() {
    return backend_factory ? backend_factory() : MakeLiveReceiverBackend();
}

void JoinEndedThread() {
    if (ended_render_thread.joinable()) {
        ended_render_thread.join();
    }
}

[[noreturn]] void InitFailed() {
    throw std::runtime_error("init plist failed");
}

}  // namespace

VideoScreen::VideoScreen() {
    if (lq_init(&AudioQueue, 0) != 0) {
        throw std::runtime_error("audio queue");
    }
    lq_set_param(&AudioQueue, LQ_PARAM_CAPACITY, reinterpret_cast<void*>(static_cast<intptr_t>(100)), nullptr);
}

VideoScreen::~VideoScreen() {
    DiscardAudio(*this);
    lq_destroy(&AudioQueue);
}

void VideoScreen::Wake() {
    {
        std::lock_guard lock(WakeMutex);
        WakePending = true;
    }
    WakeSignal.notify_one();
    if (auto wake = WakeWindow.load()) {
        wake();
    }
}

VideoScreen* CurrentScreen() {
    return current_screen.load();
}

void SetBackendFactoryForTest(BackendFactory factory) {
    backend_factory = factory;
}

void SetPassHookForTest(PassHook hook) {
    pass_hook = std::move(hook);
}

void VideoScreenInit(VideoScreen& screen, const std::string& name, const unsigned char mac[6], int width, int height,
                     AllowCallback on_allow, NameCallback on_name) {
    screen.ScreenWidth = width & ~1;
    screen.ScreenHeight = height & ~1;
    screen.OnAllow = std::move(on_allow);
    screen.OnName = std::move(on_name);
    screen.OnPass = pass_hook;
    screen.Backend = MakeBackend();
    if (!screen.Backend) {
        receiver_log(nullptr, 3, "the receiver's servers are not available");
        InitFailed();
    }
    if (!screen.Backend->BindPlist()) {
        InitFailed();
    }
    std::memset(ServiceName, 0, sizeof ServiceName);
    std::strncpy(ServiceName, name.c_str(), 55);
    ReceiverPorts[0] = 5000;
    ReceiverPorts[1] = 7000;
    std::memcpy(HardwareAddress, mac, sizeof HardwareAddress);
    FillReceiverCallbacks(screen.Callbacks, &screen);

    const std::optional<std::string> key = LoadReceiverKeyPem();
    const ServerIdentity identity{ServiceName, ReceiverPorts[0], ReceiverPorts[1], HardwareAddress, width, height};
    // The lock, the maps and the audio queue exist with the object, and it is published before the first
    // server starts: an early sender finds them.
    current_screen = &screen;
    const char* failed = !key                                                     ? "no usable receiver key"
                         : !screen.Backend->StartRaop(screen.Callbacks, *key, identity)    ? "the RAOP server did not start"
                         : !screen.Backend->StartAirplay(screen.Callbacks, *key, identity) ? "the AirPlay server did not start"
                         : !screen.Backend->Register(identity) ? "the DNS-SD service cannot be created"
                                                               : nullptr;
    if (failed) {
        receiver_log(nullptr, 3, "%s", failed);
        screen.Backend->StopAll();
        current_screen = nullptr;
        InitFailed();
    }
    // Other programs find the window by this class (SDL's own default, named for certain); SDL reads it from
    // the environment when it makes the window.
    if (const char* wm_class = std::getenv("SDL_VIDEO_X11_WMCLASS"); !wm_class || std::strcmp(wm_class, "SDL_app")) {
        setenv("SDL_VIDEO_X11_WMCLASS", "SDL_app", 1);
    }
    screen.Running = 1;
    screen.Selected = nullptr;
    screen.AudioStopped = 1;
    screen.hRenderThread = std::thread(RenderThreadMain, &screen);
}

void VideoScreenStart(const std::string& name, const unsigned char mac[6], int width, int height,
                      AllowCallback on_allow, NameCallback on_name, const std::u16string& key_text) {
    std::unique_lock lock(lifecycle);
    // A start while the render thread ends waits for that end.
    screen_gone.wait(lock, [] {
        VideoScreen* s = current_screen.load();
        return !s || !s->StopRequested.load();
    });
    JoinEndedThread();
    VideoScreen* screen = current_screen.load();
    if (!screen) {
        auto made = std::make_unique<VideoScreen>();
        VideoScreenInit(*made, name, mac, width, height, std::move(on_allow), std::move(on_name));
        screen = made.release();  // the render thread frees it at its end
    }
    {
        std::lock_guard screen_lock(screen->hMutex);
        screen->KeyText = key_text;
    }
    screen->Wake();
}

void VideoScreenShutdown() {
    std::unique_lock lock(lifecycle);
    if (VideoScreen* screen = current_screen.load()) {
        screen->StopRequested = true;
        screen->Wake();
    }
    screen_gone.wait(lock, [] { return current_screen.load() == nullptr; });
    JoinEndedThread();
}

void VideoScreenDropAll(VideoScreen& screen) {
    screen.Backend->DropConnections();
    // The servers' threads run their mirror-stop handlers meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::lock_guard lock(screen.hMutex);
    screen.Selected = nullptr;
    screen.Channels.clear();
    screen.ChannelCount = 0;
    screen.Keys.clear();
    screen.ParamSets.clear();
}

void VideoScreenStop(VideoScreen& screen) {
    screen.Backend->StopAll();  // no handler runs after this
    std::lock_guard lock(screen.hMutex);
    screen.Selected = nullptr;
    screen.Channels.clear();
    screen.ChannelCount = 0;
}

void ForgetScreen(VideoScreen* screen) {
    {
        std::lock_guard lock(lifecycle);
        ended_render_thread = std::move(screen->hRenderThread);
        current_screen = nullptr;
        screen_gone.notify_all();
    }
    delete screen;
}

}  // namespace receiver
