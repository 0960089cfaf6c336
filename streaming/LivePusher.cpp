#include "streaming/LivePusher.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/log/Log.h"
#include "platform/mainthread/MainThread.h"
#include "streaming/LiveException.h"
#include "streaming/MediaLibrary.h"
#include "streaming/TargetThread.h"

namespace streaming {

namespace {

// The one pusher. Guarded by its lock together with its clearing, so that no class-level call can reach
// a pusher that its own thread is freeing.
std::mutex LivePusherLock;
TLivePusher* LivePusher = nullptr;
std::shared_ptr<TLiveWorkerFactory> WorkerFactory;

constexpr int kTeardownPauseMs = 1000;

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

TLivePusher::TLivePusher(float osVersion, const std::string& device, const std::string& url,
                         const std::string& recordPath, int width, int height, int fps, int gop,
                         const std::string& micName, int micVolume, int sysVolume,
                         std::shared_ptr<::TLiveStatusNotify> notify,
                         std::shared_ptr<TLiveWorkerFactory> factory)
    : Notify(std::move(notify)),
      OsVersion(osVersion),
      Device(device),
      Url(url),
      RecordPath(recordPath),
      Width(width),
      Height(height),
      Fps(fps),
      Gop(gop),
      MicName(micName),
      MicVolume(std::min(micVolume, 100)),
      SysVolume(std::min(sysVolume, 100)),
      factory_(std::move(factory)) {
    State.Attach(&StateChanges);
    RegisterMediaLibrary();
}

TLivePusher::~TLivePusher() {
    std::lock_guard lock(LivePusherLock);
    if (LivePusher == this) {
        LivePusher = nullptr;
    }
}

void TLivePusher::Start(float osVersion, const std::string& device, const std::string& url,
                        const std::string& recordPath, int width, int height, int fps, int gop,
                        const std::string& micName, int micVolume, int sysVolume,
                        std::shared_ptr<::TLiveStatusNotify> notify) {
    std::lock_guard lock(LivePusherLock);
    if (LivePusher != nullptr || (url.empty() && recordPath.empty())) {
        return;
    }
    std::unique_ptr<TLivePusher> pusher(new TLivePusher(osVersion, device, url, recordPath, width, height,
                                                        fps, gop, micName, micVolume, sysVolume,
                                                        std::move(notify), WorkerFactory));
    LivePusher = pusher.get();
    // Free-on-terminate: the thread owns the pusher and frees it when Execute returns.
    std::thread([owned = std::move(pusher)]() mutable {
        owned->Execute();
        owned.reset();
    }).detach();
}

void TLivePusher::Stop() {
    std::lock_guard lock(LivePusherLock);
    if (LivePusher != nullptr) {
        LivePusher->State = kLiveStopped;
        LivePusher->terminate_requested_ = true;
    }
}

bool TLivePusher::IsLive() {
    std::lock_guard lock(LivePusherLock);
    return LivePusher != nullptr && LivePusher->State.load() != kLiveStopped;
}

bool TLivePusher::Exists() {
    std::lock_guard lock(LivePusherLock);
    return LivePusher != nullptr;
}

int TLivePusher::SetDevice(const std::string& device) {
    std::lock_guard lock(LivePusherLock);
    if (LivePusher != nullptr) {
        std::lock_guard workers(LivePusher->workers_lock_);
        LivePusher->Device = device;
        if (LivePusher->Screen != nullptr) {
            LivePusher->Screen->SetDeviceName(device);
        }
    }
    return 0;
}

void TLivePusher::SetMicVolume(int volume) {
    std::lock_guard lock(LivePusherLock);
    if (LivePusher != nullptr) {
        LivePusher->MicVolume = volume;
    }
}

void TLivePusher::SetSysVolume(int volume) {
    std::lock_guard lock(LivePusherLock);
    if (LivePusher != nullptr) {
        LivePusher->SysVolume = volume;
    }
}

void TLivePusher::SetWorkerFactory(std::shared_ptr<TLiveWorkerFactory> factory) {
    std::lock_guard lock(LivePusherLock);
    WorkerFactory = std::move(factory);
}

std::int32_t TLivePusher::OutputState() const {
    return Target != nullptr ? Target->State.load() : kLiveStarting;
}

void TLivePusher::Report(int code, const std::string& message) {
    if (Notify == nullptr) {
        return;
    }
    // Blocks until the front end has handled it; fails fast once the program is ending.
    if (!platform::mainthread::Synchronize([this, code, &message] { Notify->Invoke(code, message); })) {
        platform::log::Writef(platform::log::Level::Debug, "live report %d not delivered", code);
    }
}

void TLivePusher::Execute() {
    while (!TerminateRequested() && State.load() != kLiveStopped) {
        State = kLiveStarting;
        Run();
        SleepMs(1);
    }
}

void TLivePusher::CreateWorkers() {
    if (factory_ == nullptr) {
        throw LiveException(kLiveCaptureError, "No capture workers are available.");
    }
    Target = std::make_unique<TTargetThread>(Url, RecordPath, Width, Height, Fps, Gop, this);
    Target->State.Attach(&StateChanges);
    std::string device;
    {
        std::lock_guard lock(workers_lock_);
        device = Device;
    }
    auto screen = factory_->CreateScreen(device, OsVersion, Width, Height, Fps, this);
    Follow(*screen, screen->Fifo.WriteSignal);
    {
        // A SetDevice between the copy above and here still reaches the new worker.
        std::lock_guard lock(workers_lock_);
        Screen = std::move(screen);
        if (Device != device) {
            Screen->SetDeviceName(Device);
        }
    }
    auto mic = factory_->CreateMic(MicName, MicVolume.load(), this);
    Follow(*mic, mic->Fifo.WriteSignal);
    Mic = std::move(mic);
    auto cap = factory_->CreateSystemSound(SysVolume.load(), this);
    Follow(*cap, cap->Fifo.WriteSignal);
    Cap = std::move(cap);
}

void TLivePusher::Follow(TLiveCaptureWorker& worker, TLiveSignalLink& fifo_written) {
    worker.State.Attach(&StateChanges);
    worker.State.Attach(&Target->Changes);
    fifo_written.Attach(&Target->Changes);
}

void TLivePusher::Watch() {
    if (TerminateRequested()) {
        return;
    }
    // Sleeps until one of the five states changes: every store wakes StateChanges, Stop included.
    while (true) {
        const std::uint64_t seen = StateChanges.Changes();
        const std::int32_t worker_states[] = {Target->State.load(), Screen->State.load(), Mic->State.load(),
                                              Cap->State.load()};
        if (State.load() == kLiveStopped ||
            std::ranges::any_of(worker_states, [](std::int32_t s) { return s == kLiveStopped; })) {
            return;
        }
        std::int32_t starting = kLiveStarting;
        if (std::ranges::all_of(worker_states, [](std::int32_t s) { return s == kLiveRunning; }) &&
            State.compare_exchange_strong(starting, kLiveRunning)) {
            Report(1, "OK");
        }
        if (TerminateRequested()) {
            return;
        }
        StateChanges.WaitForChange(seen);
    }
}

void TLivePusher::Run() {
    Target.reset();
    try {
        CreateWorkers();
        Target->Start();
        Screen->Start();
        Mic->Start();
        Cap->Start();
        Watch();
        Report(0, "STOP");
    } catch (const LiveException& e) {
        if (e.code == kLiveCaptureError) {
            terminate_requested_ = true;
        }
        Report(-e.code, e.what());
    } catch (const std::exception& e) {
        Report(-1, e.what());
    }
    Teardown();
}

void TLivePusher::Teardown() {
    State = kLiveEnded;
    TLiveCaptureWorker* workers[] = {Mic.get(), Cap.get(), Screen.get()};
    for (TLiveCaptureWorker* worker : workers) {
        if (worker != nullptr) {
            worker->State = kLiveStopped;
        }
    }
    if (Target != nullptr) {
        Target->State = kLiveStopped;
    }
    SleepMs(kTeardownPauseMs);
    // The output thread reads the workers' queues: it must have ended (trailers written, a blocked write
    // aborted by its deadline) before any worker is freed.
    if (Target != nullptr) {
        Target->TerminateAndWait();
    }
    {
        std::unique_ptr<TLiveScreenWorker> screen;
        {
            std::lock_guard lock(workers_lock_);
            screen = std::move(Screen);
        }
        if (screen != nullptr) {
            screen->TerminateAndWait();
        }
    }
    for (std::unique_ptr<TLiveAudioWorker>* worker : {&Mic, &Cap}) {
        if (*worker != nullptr) {
            (*worker)->TerminateAndWait();
            worker->reset();
        }
    }
    Target.reset();
}

}  // namespace streaming
