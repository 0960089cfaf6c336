#include "streaming/DxgiPusherThread.h"

#include <condition_variable>
#include <stdexcept>
#include <thread>

#include "streaming/DxgiCapture.h"
#include "streaming/MediaClock.h"
#include "streaming/MediaLibrary.h"
#include "streaming/PushEncoder.h"

namespace streaming {

std::mutex PushLock;
TDxgiPusherThread* DxgiPusher = nullptr;

namespace {

// Wakes the pusher's sleeps for Shutdown, and Shutdown when the pusher is gone; with PushLock.
std::condition_variable PusherChanged;
std::mutex ObserverLock;
std::function<void(const std::string&)> PassFailureObserver;

void ObservePassFailure(const std::string& text) {
    std::lock_guard lock(ObserverLock);
    if (PassFailureObserver) {
        PassFailureObserver(text);
    }
}

constexpr int kPushFps = 10;
constexpr int kIdleMs = 100;
constexpr int kNothingCapturedMs = 50;
constexpr int kRebuildAfterFailures = 30;
constexpr std::size_t kMaxQueuedForHandOut = 5;
const char* const kDxgiInitFailed = "初始化Dxgi失败1";

void BuildDxgiCapture() {
    try {
        DxgiCapture = std::make_unique<TDxgiCapture>();
    } catch (const std::exception&) {
        throw std::runtime_error(kDxgiInitFailed);
    }
}

}  // namespace

TDxgiPusherThread::TDxgiPusherThread(const std::string& deviceName, int width, int height, int fps, int gop)
    : Width(width), Height(height), Fps(fps), Gop(gop), DeviceName(deviceName) {
    RegisterMediaLibrary();
    Encoder = OpenPushEncoder(Width, Height, Fps, Gop, [](AVCodecContext& encoder) {
        encoder.qmin = 10;
        encoder.qmax = 51;
        encoder.max_qdiff = 4;
        encoder.qcompress = 0.6f;
        encoder.me_range = 0;
    });
    StreamParameters.reset(avcodec_parameters_alloc());
    if (!StreamParameters || avcodec_parameters_from_context(StreamParameters.get(), Encoder.get()) < 0) {
        throw std::runtime_error("构建输出流失败");
    }
    Picture = MakePushPicture(Width, Height);
    std::lock_guard lock(CaptureLock);
    if (!DxgiCapture) {
        BuildDxgiCapture();
    }
}

TDxgiPusherThread::~TDxgiPusherThread() {
    // Runs under PushLock.
    for (auto& [url, target] : Targets) {
        target->Close();
    }
    Targets.clear();
    if (DxgiPusher == this) {
        DxgiPusher = nullptr;
    }
}

void TDxgiPusherThread::StartThread(std::unique_ptr<TDxgiPusherThread> pusher) {
    DxgiPusher = pusher.get();
    // Frees itself when its thread ends.
    std::thread([owned = std::move(pusher)]() mutable {
        owned->Execute();
        {
            std::lock_guard lock(PushLock);
            owned.reset();
        }
        PusherChanged.notify_all();
    }).detach();
}

void TDxgiPusherThread::SetTargets(const std::string& deviceName, const std::set<std::string>& urls,
                                   int width, int height) {
    std::lock_guard lock(PushLock);
    if (DxgiPusher == nullptr) {
        StartThread(std::make_unique<TDxgiPusherThread>(deviceName, width, height, kPushFps, 9));
    }
    DxgiPusher->DeviceName = deviceName;
    DxgiPusher->WantedUrls = urls;
}

void TDxgiPusherThread::ClearTargets() {
    std::lock_guard lock(PushLock);
    if (DxgiPusher != nullptr) {
        DxgiPusher->WantedUrls.clear();
    }
}

bool PushStart(const std::string& deviceName, const std::string& url, int width, int height) {
    try {
        std::lock_guard lock(PushLock);
        if (DxgiPusher == nullptr) {
            TDxgiPusherThread::StartThread(
                std::make_unique<TDxgiPusherThread>(deviceName, width / 2 * 2, height / 2 * 2, kPushFps, 4));
        }
        DxgiPusher->DeviceName = deviceName;
        DxgiPusher->WantedUrls.insert(url);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

void TDxgiPusherThread::Shutdown() {
    std::unique_lock lock(PushLock);
    if (DxgiPusher != nullptr) {
        DxgiPusher->Terminated = true;
    }
    PusherChanged.notify_all();
    PusherChanged.wait(lock, [] { return DxgiPusher == nullptr; });
}

std::pair<int, int> TDxgiPusherThread::EncoderSize() {
    std::lock_guard lock(PushLock);
    return DxgiPusher != nullptr ? std::pair{DxgiPusher->Width, DxgiPusher->Height} : std::pair{0, 0};
}

std::map<std::string, std::size_t> TDxgiPusherThread::QueuedPackets() {
    std::map<std::string, std::size_t> queued;
    std::lock_guard lock(PushLock);
    if (DxgiPusher != nullptr) {
        for (const auto& [url, target] : DxgiPusher->Targets) {
            queued[url] = target->Queued();
        }
    }
    return queued;
}

void TDxgiPusherThread::SetPassFailureObserver(std::function<void(const std::string&)> observer) {
    std::lock_guard lock(ObserverLock);
    PassFailureObserver = std::move(observer);
}

void TDxgiPusherThread::Sleep(std::int64_t ms) {
    std::unique_lock lock(PushLock);
    PusherChanged.wait_for(lock, std::chrono::milliseconds(ms), [this] { return Terminated; });
}

void TDxgiPusherThread::Execute() {
    FrameBuffer.resize(kDxgiBufferBytes);
    try {
        Pointer = std::make_unique<platform::capture::ScreenSource>();
    } catch (const std::exception&) {
        // No pointer source: the pictures go without the pointer.
    }
    std::int64_t pass_start = MediaClockMs();
    const std::int64_t interval = 1000 / Fps;
    while (true) {
        {
            std::lock_guard lock(PushLock);
            if (Terminated) {
                break;
            }
        }
        bool pushed = false;
        try {
            pushed = Pass();
        } catch (const std::exception& failure) {
            ObservePassFailure(failure.what());
            // A pass that pushed nothing (a URL that cannot be opened, an unknown display) waits the idle
            // time, so a closed port is not redialled in a tight loop.
            if (!pushed) {
                Sleep(kIdleMs);
            }
            continue;
        }
        if (!pushed) {
            continue;
        }
        const std::int64_t now = MediaClockMs();
        if (now - pass_start < interval) {
            Sleep(interval - (now - pass_start));
        }
        // The next pass starts after the sleep: counted from before it, every second pass would see a whole
        // interval gone and not sleep at all, pushing nearly twice the frame rate.
        pass_start = MediaClockMs();
    }
    Scaler.reset();
}

std::vector<std::string> TDxgiPusherThread::Reconcile(std::string& device) {
    std::lock_guard lock(PushLock);
    for (auto& [url, target] : Targets) {
        target->KeepMark = false;
    }
    std::vector<std::string> to_open;
    for (const std::string& url : WantedUrls) {
        const auto found = Targets.find(url);
        if (found != Targets.end()) {
            found->second->KeepMark = true;
        } else {
            to_open.push_back(url);
        }
    }
    for (auto& [url, target] : Targets) {
        if (!target->KeepMark) {
            target->RemoveMark = true;
        }
    }
    device = DeviceName;
    return to_open;
}

void TDxgiPusherThread::OpenTargets(const std::vector<std::string>& urls) {
    // Opened outside PushLock, so SetTargets and ClearTargets never wait for a group screen; the first
    // failure ends the pass before any capture.
    for (const std::string& url : urls) {
        auto target = std::make_unique<TTarget>(url, *StreamParameters, Encoder->time_base);
        std::lock_guard lock(PushLock);
        Targets.emplace(url, std::move(target));
    }
}

bool TDxgiPusherThread::Pass() {
    std::string device;
    OpenTargets(Reconcile(device));
    bool idle = false;
    {
        std::lock_guard lock(PushLock);
        idle = Targets.empty();
    }
    if (idle) {
        Sleep(kIdleMs);
        return false;
    }
    if (!Capture(device)) {
        Sleep(kNothingCapturedMs);
        return false;
    }
    Encode();
    return true;
}

bool TDxgiPusherThread::Capture(const std::string& device) {
    std::lock_guard lock(CaptureLock);
    if (!DxgiCapture) {
        BuildDxgiCapture();
    }
    int width = 0;
    int height = 0;
    if (DxgiCapture->CaptureFrame(device, FrameBuffer.data(), width, height) && width > 0 && height > 0) {
        CaptureFailures = 0;
        LastWidth = width;
        LastHeight = height;
        const std::string& name = device.empty() ? DxgiCapture->DefaultDeviceName : device;
        const TDxgiOutput& output = DxgiCapture->Outputs.at(name);
        std::optional<TCursorQuery> query;
        if (Pointer) {
            query = TCursorQuery{true, Pointer->Cursor()};
            if (query->Cursor.width <= 0) {
                query.reset();
            }
        }
        DrawCursor(CursorCache, query, FrameBuffer.data(), width, height, output.Left, output.Top);
    } else if (CaptureFailures++ >= kRebuildAfterFailures) {
        DxgiCapture->Free();
        DxgiCapture.reset();
        BuildDxgiCapture();
        CaptureFailures = 0;
    }
    return LastWidth > 0 && LastHeight > 0;
}

void TDxgiPusherThread::Encode() {
    // A new capture size (another display, a mode change) remakes the scaler.
    Scaler.reset(sws_getCachedContext(Scaler.release(), LastWidth, LastHeight, AV_PIX_FMT_BGRA, Width, Height,
                                      AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!Scaler || av_frame_make_writable(Picture.get()) < 0) {
        throw std::runtime_error("scaler");
    }
    const std::uint8_t* planes[4] = {FrameBuffer.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {LastWidth * 4, 0, 0, 0};
    sws_scale(Scaler.get(), planes, strides, 0, LastHeight, Picture->data, Picture->linesize);

    PacketHandle packet(av_packet_alloc());
    if (!packet || avcodec_send_frame(Encoder.get(), Picture.get()) < 0) {
        throw std::runtime_error("encoder");
    }
    while (avcodec_receive_packet(Encoder.get(), packet.get()) == 0) {
        if (packet->size > 0) {
            packet->stream_index = 0;
            packet->pts = FrameCounter;
            packet->duration = 1;
            HandOut(*packet);
        }
        av_packet_unref(packet.get());
    }
    ++FrameCounter;
    Picture->pts += 1;
}

void TDxgiPusherThread::HandOut(const AVPacket& packet) {
    std::lock_guard lock(PushLock);
    for (auto it = Targets.begin(); it != Targets.end();) {
        TTarget& target = *it->second;
        if (target.RemoveMark) {
            target.Close();
            it = Targets.erase(it);
            continue;
        }
        // A target 6 packets behind gets nothing until it has caught up, so no screen holds up the others.
        if (target.Queued() <= kMaxQueuedForHandOut) {
            if (PacketHandle copy = target.Converted(packet, Encoder->time_base)) {
                target.Queue(std::move(copy));
            }
        }
        ++it;
    }
}

}  // namespace streaming
