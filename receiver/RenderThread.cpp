// The render thread: one unit decoded per stream per pass, then the window's part of the pass. It sleeps
// while there is nothing to decode, and ends through the screen's specified end.
#include <algorithm>
#include <chrono>
#include <exception>

#include "receiver/CloseClock.h"
#include "receiver/MirrorAudio.h"
#include "receiver/MirrorWindow.h"
#include "receiver/VideoScreen.h"

namespace receiver {
namespace {

// Under the screen lock: step 4 of a pass. Reports whether any channel still holds units to decode.
PassResult DecodePass(VideoScreen& screen, bool* more) {
    PassResult result;
    *more = false;
    for (auto& [address, channel] : screen.Channels) {
        if (channel->DecodeNext().NewPicture) {
            result.NewPicture = true;
        }
        if (channel->pCodecCtx && lq_count(&channel->Units) > 0) {
            *more = true;
        }
    }
    for (auto& [address, channel] : screen.Channels) {
        if (channel->pCodecCtx && channel->Width > 0 && channel->Height > 0) {
            result.Streams++;
            result.MaxWidth = std::max(result.MaxWidth, channel->Width);
            result.MaxHeight = std::max(result.MaxHeight, channel->Height);
        }
    }
    return result;
}

// Waits for new data or a stop; with units still queued only for the 1 ms between passes.
void WaitForWork(VideoScreen& screen, std::chrono::milliseconds at_most, bool forever) {
    std::unique_lock lock(screen.WakeMutex);
    auto ready = [&] { return screen.WakePending || screen.StopRequested.load(); };
    if (forever) {
        screen.WakeSignal.wait(lock, ready);
    } else {
        screen.WakeSignal.wait_for(lock, at_most, ready);
    }
    screen.WakePending = false;
}

}  // namespace

void RenderThreadMain(VideoScreen* screen) {
    std::unique_ptr<MirrorWindow> window;
    if (!screen->OnPass) {
        try {
            window = std::make_unique<MirrorWindow>(*screen);
        } catch (const std::exception& e) {
            // Nobody would decode what the servers take: the receiver ends, and the next start builds anew.
            receiver_log(nullptr, 3, "%s", e.what());
            screen->Running = 0;
        }
    }
    // Without units waiting, the wait lasts until data, a click or a stop wakes it.
    auto wait = [&](int ms) {
        if (window && window->Shown()) {
            window->TakeEvent(ms);
        } else {
            WaitForWork(*screen, std::chrono::milliseconds(ms), ms >= 1000);
        }
    };
    bool more = false;
    while (screen->Running) {
        wait(more ? 1 : 1000);
        if (screen->StopRequested || !CurrentScreen()) {
            screen->Running = 0;
            break;
        }
        if (InQuietPeriod()) {
            // Data is dropped meanwhile; look again when the period may have ended.
            wait(100);
            more = true;
            continue;
        }
        try {
            std::lock_guard lock(screen->hMutex);
            const PassResult result = DecodePass(*screen, &more);
            if (window) {
                window->Pass(result);
            } else if (screen->OnPass) {
                screen->OnPass(*screen, result);
            }
        } catch (const std::exception& e) {
            receiver_log(nullptr, 3, "render pass: %s", e.what());  // the loop goes on with the next pass
        }
    }
    // A start meanwhile waits for this end. The servers stop before SDL does: an audio init afterwards would
    // open a device whose callback outlives the screen.
    screen->StopRequested = true;
    screen->WakeWindow = nullptr;
    VideoScreenStop(*screen);
    CloseAudioDevice(*screen);
    window.reset();
    ForgetScreen(screen);
}

}  // namespace receiver
