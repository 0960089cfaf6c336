#pragma once
// The player's one process-wide object: it starts the receiver's servers, keeps per-sender state in three
// maps keyed by the sender's address text, and runs the render thread that decodes the streams.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/crypto/Crypto.h"
#include "receiver/ReceiverBackend.h"
#include "receiver/VideoChannel.h"
#include "receiver/list_queue.h"
#include "receiver/receiver.h"

namespace receiver {

using AllowCallback = std::function<bool(std::u16string_view)>;
using NameCallback = std::function<std::u16string(std::u16string_view)>;

struct MirrorKey {
    rcrypto_aes_key Schedule;
    unsigned char Key[16];
    unsigned char Counter[16];
    unsigned char Keystream[16];
    unsigned int Position;
};

struct ParamSet {
    unsigned char Data[128];
    uint32_t Length;
};

struct VideoScreen;
struct PcmBuffer;

// What the window does in a pass, under the screen lock, after the streams were decoded (steps 5 to 14 of a
// pass). Until the window exists, tests stand in for it.
struct PassResult {
    int Streams = 0;  // streams with a decoder and a known size
    int MaxWidth = 0;
    int MaxHeight = 0;
    bool NewPicture = false;
};
using PassHook = std::function<void(VideoScreen&, const PassResult&)>;

struct VideoScreen {
    AllowCallback OnAllow;
    NameCallback OnName;
    std::thread hRenderThread;
    std::mutex hMutex;  // the screen lock
    std::atomic<uint8_t> Running{0};
    int32_t ScreenWidth = 0;
    int32_t ScreenHeight = 0;
    std::map<std::u16string, std::unique_ptr<VideoChannel>> Channels;
    VideoChannel* Selected = nullptr;
    std::map<std::u16string, MirrorKey> Keys;
    std::map<std::u16string, ParamSet> ParamSets;
    lq_queue AudioQueue{};
    std::atomic<uint8_t> AudioStopped{1};
    std::atomic<int32_t> Volume{128};  // before the first report: full level
    // The part of a PCM buffer that did not fit the device's buffer; the mixing callback's alone, and under
    // SDL's audio lock elsewhere.
    PcmBuffer* AudioRest = nullptr;
    size_t AudioRestOffset = 0;

    std::u16string KeyText;              // under hMutex
    std::atomic<size_t> ChannelCount{0};  // Channels.size(), for the admission test without the lock
    ReceiverCallbacks Callbacks{};
    std::unique_ptr<ReceiverBackend> Backend;
    PassHook OnPass;

    // Wakes the render thread: new data, a stop, the end of the quiet period.
    void Wake();
    std::mutex WakeMutex;
    std::condition_variable WakeSignal;
    bool WakePending = false;
    std::atomic<bool> StopRequested{false};
    std::atomic<void (*)()> WakeWindow{nullptr};  // set while the window waits on its own events

    VideoScreen();
    ~VideoScreen();
    VideoScreen(const VideoScreen&) = delete;
    VideoScreen& operator=(const VideoScreen&) = delete;
};

// The one screen, or null.
VideoScreen* CurrentScreen();

// Builds the receiver and the player once; in every call replaces the key text. Raises std::runtime_error
// "init plist failed" when they cannot be built; nothing is left behind then, and the next call tries again.
void VideoScreenStart(const std::string& name, const unsigned char mac[6], int width, int height,
                      AllowCallback on_allow, NameCallback on_name, const std::u16string& key_text);
// Ends the render thread through its specified end and waits for it: no receiver thread outlives the screen.
void VideoScreenShutdown();

void VideoScreenInit(VideoScreen& screen, const std::string& name, const unsigned char mac[6], int width, int height,
                     AllowCallback on_allow, NameCallback on_name);
void VideoScreenDropAll(VideoScreen& screen);
void VideoScreenStop(VideoScreen& screen);
// The last step of the render thread's end: clears the screen pointer, leaves the thread's handle for its join
// and frees the screen.
void ForgetScreen(VideoScreen* screen);

// The servers the screen starts; tests name a fake. Null gives the live receiver.
void SetBackendFactoryForTest(BackendFactory factory);
// Test stand-in for the window's part of each pass.
void SetPassHookForTest(PassHook hook);

// The render thread's loop (RenderThread.cpp).
void RenderThreadMain(VideoScreen* screen);

// Fills the callbacks record with the player's handlers (MirrorHandlers.cpp, MirrorAudio.cpp).
void FillReceiverCallbacks(ReceiverCallbacks& callbacks, VideoScreen* owner);

}  // namespace receiver
