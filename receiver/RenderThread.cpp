// The render thread: one unit decoded per stream per pass, then the window's part of the pass. It sleeps
// while there is nothing to decode, and ends through the screen's specified end.
#include <algorithm>
#include <chrono>
#include <exception>

#include "receiver/CloseClock.h"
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
    bool more = false;
    while (screen->Running) {
        WaitForWork(*screen, std::chrono::milliseconds(1), !more);
        if (screen->StopRequested || !CurrentScreen()) {
            screen->Running = 0;
            break;
        }
        if (InQuietPeriod()) {
            // Data is dropped meanwhile; look again when the period may have ended.
            WaitForWork(*screen, std::chrono::milliseconds(100), false);
            more = true;
            continue;
        }
        try {
            std::lock_guard lock(screen->hMutex);
            const PassResult result = DecodePass(*screen, &more);
            if (screen->OnPass) {
                screen->OnPass(*screen, result);
            }
        } catch (const std::exception& e) {
            receiver_log(nullptr, 3, "render pass: %s", e.what());  // the loop goes on with the next pass
        }
    }
    VideoScreenStop(*screen);
    delete screen;
}

}  // namespace receiver
