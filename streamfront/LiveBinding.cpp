// The live pusher behind the endpoint's live commands: each operation is TLivePusher's class-level one.
// The capture workers come from the factory installed with TLivePusher::SetWorkerFactory: the real screen,
// microphone and system-sound workers, unless a test installs its own afterwards.
//
// TLivePusher::Start drops a start while the previous pusher still tears down (a second or more after a
// stop), yet the endpoint has answered it 1. Such a start is kept here instead and handed to the pusher
// once the stopped one has freed itself, which is when it releases the notifier it was given.
#include <optional>
#include <utility>

#include "platform/mainthread/MainThread.h"
#include "streamfront/LiveControl.h"
#include "streaming/CaptureWorkerFactory.h"
#include "streaming/LivePusher.h"

namespace streamfront {

namespace {

using streaming::TLivePusher;

// What the control knows of the pusher it started last. Main thread only.
struct PusherWatch {
    unsigned generation = 0;  // of the last pusher started
    bool ending = false;      // stopped, or ending on its own after a capture device failed
    std::optional<std::pair<LiveStartArgs, std::shared_ptr<TLiveStatusNotify>>> waiting;
};

void StartNow(const std::shared_ptr<PusherWatch>& watch, const LiveStartArgs& args,
              std::shared_ptr<TLiveStatusNotify> notify);

// Forwards the pusher's reports; its release by the pusher tells the control that the pusher is gone.
class PusherNotify : public TLiveStatusNotify {
  public:
    PusherNotify(std::shared_ptr<TLiveStatusNotify> inner, std::weak_ptr<PusherWatch> watch,
                 unsigned generation)
        : inner_(std::move(inner)), watch_(std::move(watch)), generation_(generation) {}

    ~PusherNotify() override {
        // Runs on the pusher's thread as it frees itself (or at once when Start built nothing).
        platform::mainthread::Post([watch = watch_, generation = generation_] {
            const std::shared_ptr<PusherWatch> alive = watch.lock();
            if (alive == nullptr || alive->generation != generation)
                return;
            alive->ending = false;
            if (alive->waiting) {
                auto [args, notify] = std::move(*alive->waiting);
                alive->waiting.reset();
                StartNow(alive, args, std::move(notify));
            }
        });
    }

    void Invoke(int code, const std::string& message) override {
        // -2: a capture device cannot be opened and the pusher ends without a stop.
        if (const std::shared_ptr<PusherWatch> alive = watch_.lock();
            code == -2 && alive != nullptr && alive->generation == generation_)
            alive->ending = true;
        inner_->Invoke(code, message);
    }

  private:
    std::shared_ptr<TLiveStatusNotify> inner_;
    std::weak_ptr<PusherWatch> watch_;
    unsigned generation_;
};

void StartNow(const std::shared_ptr<PusherWatch>& watch, const LiveStartArgs& args,
              std::shared_ptr<TLiveStatusNotify> notify) {
    watch->ending = false;
    const unsigned generation = ++watch->generation;
    TLivePusher::Start(args.os_version, args.device, args.url, args.record_path, args.width, args.height,
                       args.fps, args.gop, args.mic_name, args.mic_volume, args.sys_volume,
                       std::make_shared<PusherNotify>(std::move(notify), watch, generation));
}

class LivePusherControl : public LiveControl {
  public:
    void Start(const LiveStartArgs& args, std::shared_ptr<TLiveStatusNotify> notify) override {
        if (TLivePusher::Exists()) {
            // A running pusher ignores the start; one that is ending gets it once it is gone (the later
            // of two such starts wins).
            if (watch_->ending)
                watch_->waiting.emplace(args, std::move(notify));
            return;
        }
        watch_->waiting.reset();
        StartNow(watch_, args, std::move(notify));
    }
    void Stop() override {
        watch_->waiting.reset();
        if (TLivePusher::Exists())
            watch_->ending = true;
        TLivePusher::Stop();
    }
    bool IsLive() override { return watch_->waiting.has_value() || TLivePusher::IsLive(); }
    int SetDevice(const std::string& device) override {
        if (watch_->waiting)
            watch_->waiting->first.device = device;
        return TLivePusher::SetDevice(device);
    }
    void SetMicVolume(int volume) override {
        if (watch_->waiting)
            watch_->waiting->first.mic_volume = volume;
        TLivePusher::SetMicVolume(volume);
    }
    void SetSysVolume(int volume) override {
        if (watch_->waiting)
            watch_->waiting->first.sys_volume = volume;
        TLivePusher::SetSysVolume(volume);
    }

  private:
    std::shared_ptr<PusherWatch> watch_ = std::make_shared<PusherWatch>();
};

}  // namespace

std::unique_ptr<LiveControl> MakeLiveControl() {
    streaming::TLivePusher::SetWorkerFactory(streaming::MakeCaptureWorkerFactory());
    return std::make_unique<LivePusherControl>();
}

}  // namespace streamfront
