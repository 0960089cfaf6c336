#pragma once
// The live pusher: one live broadcast and/or FLV recording of the screen, microphone and system sound. A
// process-wide singleton driven by class-level operations on the main thread. Its own thread runs
// start-and-watch cycles (output thread + three capture workers), restarts a cycle that failed, and frees
// the pusher when it has been stopped or a capture device cannot be opened.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "streaming/LiveCaptureWorker.h"
#include "streaming/LiveStatusNotify.h"
#include "streaming/LiveWorkerFactory.h"

namespace streaming {

class TTargetThread;

class TLivePusher {
  public:
    // Does nothing while a pusher exists (also while one tears down after Stop), and nothing when both url
    // and recordPath are empty. Volumes above 100 are stored as 100.
    static void Start(float osVersion, const std::string& device, const std::string& url,
                      const std::string& recordPath, int width, int height, int fps, int gop,
                      const std::string& micName, int micVolume, int sysVolume,
                      std::shared_ptr<::TLiveStatusNotify> notify);
    // Marks the pusher stopped and asks its thread to end; returns at once.
    static void Stop();
    // A pusher exists and is not stopped (true again during the teardown that follows a stop).
    static bool IsLive();
    // Moves the capture to another display, for the running cycle and the next ones. Returns 0.
    static int SetDevice(const std::string& device);
    // Volumes in percent, not capped here; the output thread rebuilds its mixer within about a second.
    static void SetMicVolume(int volume);
    static void SetSysVolume(int volume);

    // The factory the cycles build their capture workers with.
    static void SetWorkerFactory(std::shared_ptr<TLiveWorkerFactory> factory);
    // Whether a pusher exists, stopped or not (for waiting on its end).
    static bool Exists();

    ~TLivePusher();

    // For the threads of a running cycle.
    // The output thread's State; kLiveStarting while it does not exist.
    std::int32_t OutputState() const;
    TLiveScreenWorker* ScreenWorker() const { return Screen.get(); }
    TLiveAudioWorker* MicWorker() const { return Mic.get(); }
    TLiveAudioWorker* SystemSoundWorker() const { return Cap.get(); }
    int CurrentMicVolume() const { return MicVolume.load(); }
    int CurrentSysVolume() const { return SysVolume.load(); }

  private:
    TLivePusher(float osVersion, const std::string& device, const std::string& url,
                const std::string& recordPath, int width, int height, int fps, int gop,
                const std::string& micName, int micVolume, int sysVolume,
                std::shared_ptr<::TLiveStatusNotify> notify, std::shared_ptr<TLiveWorkerFactory> factory);

    void Execute();
    void Run();
    void CreateWorkers();
    // Wakes the watch on the worker's state changes and the output thread on those and its FIFO writes.
    void Follow(TLiveCaptureWorker& worker, TLiveSignalLink& fifo_written);
    void Watch();
    void Teardown();
    void Report(int code, const std::string& message);
    bool TerminateRequested() const { return terminate_requested_.load(); }

    // Woken by every store of State and of the cycle's worker states.
    TLiveStateSignal StateChanges;
    TLiveState State{kLiveStarting};
    std::shared_ptr<::TLiveStatusNotify> Notify;
    float OsVersion = 0;
    std::string Device;  // guarded by workers_lock_
    std::string Url;
    std::string RecordPath;
    int Width = 0;
    int Height = 0;
    int Fps = 0;
    int Gop = 0;
    std::string MicName;  // UTF-8
    std::atomic<int> MicVolume{0};
    std::atomic<int> SysVolume{0};
    std::unique_ptr<TTargetThread> Target;
    std::unique_ptr<TLiveScreenWorker> Screen;  // assigned and cleared under workers_lock_
    std::unique_ptr<TLiveAudioWorker> Mic;
    std::unique_ptr<TLiveAudioWorker> Cap;

    std::shared_ptr<TLiveWorkerFactory> factory_;
    // Guards Device and the Screen pointer against SetDevice on the main thread.
    mutable std::mutex workers_lock_;
    std::atomic<bool> terminate_requested_{false};
};

}  // namespace streaming
