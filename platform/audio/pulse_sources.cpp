// Capture sources from PulseAudio through a private, short-lived main loop: the caller's thread waits for
// the answer with a deadline, so a hung server cannot hold it longer than timeout_ms.
#include <pulse/pulseaudio.h>

#include <chrono>
#include <memory>

#include "platform/audio/CaptureSources.h"
#include "platform/log/Log.h"

namespace platform::audio {

namespace {

using Clock = std::chrono::steady_clock;

struct MainLoopDeleter {
    void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};
struct ContextDeleter {
    void operator()(pa_context* context) const {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};
struct OperationDeleter {
    void operator()(pa_operation* operation) const {
        if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
            pa_operation_cancel(operation);
        pa_operation_unref(operation);
    }
};

struct Listing {
    std::vector<CaptureSource> sources;
    bool done = false;
    bool complete = false;
};

void OnSourceInfo(pa_context*, const pa_source_info* info, int eol, void* userdata) {
    auto* listing = static_cast<Listing*>(userdata);
    if (eol != 0) {  // > 0: end of the list; < 0: the server failed, keep what came before
        listing->done = true;
        listing->complete = eol > 0;
        return;
    }
    CaptureSource source;
    source.index = info->index;
    source.name = info->name ? info->name : "";
    source.description = info->description ? info->description : "";
    source.is_monitor = info->monitor_of_sink != PA_INVALID_INDEX;
    listing->sources.push_back(std::move(source));
}

// Runs one pass of the loop, waiting at most until the deadline; false once it has passed or on an error.
bool Iterate(pa_mainloop* loop, Clock::time_point deadline) {
    const auto remaining = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    if (remaining.count() <= 0)
        return false;
    return pa_mainloop_prepare(loop, static_cast<int>(remaining.count())) >= 0 &&
           pa_mainloop_poll(loop) >= 0 && pa_mainloop_dispatch(loop) >= 0;
}

}  // namespace

std::vector<CaptureSource> ListCaptureSources(int timeout_ms) {
    return ReadCaptureSources(timeout_ms).sources;
}

CaptureSourceList ReadCaptureSources(int timeout_ms) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::unique_ptr<pa_mainloop, MainLoopDeleter> loop(pa_mainloop_new());
    if (!loop)
        return {};
    std::unique_ptr<pa_context, ContextDeleter> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "Selvara device list"));
    if (!context)
        return {};
    if (pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        log::Writef(log::Level::Debug, "no sound server: %s", pa_strerror(pa_context_errno(context.get())));
        return {};
    }
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context.get());
        if (state == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(state) || !Iterate(loop.get(), deadline)) {
            log::Debug("sound server did not accept the connection");
            return {};
        }
    }
    Listing listing;
    std::unique_ptr<pa_operation, OperationDeleter> operation(
        pa_context_get_source_info_list(context.get(), OnSourceInfo, &listing));
    if (!operation)
        return {};
    while (!listing.done) {
        if (!Iterate(loop.get(), deadline)) {
            log::Debug("sound server did not list its sources in time");
            break;
        }
    }
    return {std::move(listing.sources), listing.complete};
}

}  // namespace platform::audio
