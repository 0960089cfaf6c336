#include "streaming/PusherThread.h"

#include <chrono>
#include <condition_variable>
#include <stdexcept>
#include <thread>

#include "streaming/MediaClock.h"
#include "streaming/MediaLibrary.h"
#include "streaming/PushEncoder.h"

namespace streaming {

std::mutex PusherLock;
TPusherThread* PusherThread = nullptr;

namespace {

constexpr int kPushFps = 10;
constexpr std::int64_t kPassMs = 100;
// The media library's invalid-argument code, returned for a rejected time stamp.
constexpr int kRejectedTimestamp = -22;

// Wakes the pusher's sleeps for Shutdown, and Shutdown when the pusher is gone; with PusherLock.
std::condition_variable PusherChanged;

const TCaptureTexts kScreenTexts = {
    [](int) { return std::string("Couldn't open input stream.（无法打开输入流）\n"); },
    "Couldn't find stream information.（无法获取流信息）\n",
    "Didn't find a video stream.（没有找到视频流）\n",
    "Codec not found.（没有找到解码器）\n",
    "Could not open codec.（无法打开解码器）\n",
};

}  // namespace

TPusherThread::TPusherThread(int width, int height) : Width(width), Height(height) {
    RegisterMediaLibrary();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "framerate", std::to_string(kPushFps).c_str(), 0);
    try {
        Capture = OpenCaptureInput("x11grab", OwnDisplayName(), &options, AVMEDIA_TYPE_VIDEO, kScreenTexts);
    } catch (...) {
        av_dict_free(&options);
        throw;
    }
    av_dict_free(&options);
    // Copied once here: the targets announce this copy and never touch the decoder.
    TargetParameters.reset(avcodec_parameters_alloc());
    if (!TargetParameters || avcodec_parameters_from_context(TargetParameters.get(), Capture.Decoder.get()) < 0) {
        throw std::runtime_error("构建输出流失败");
    }
    TargetParameters->codec_id = AV_CODEC_ID_H264;
    TargetParameters->codec_tag = 0;
    Encoder = OpenPushEncoder(Width, Height, kPushFps, Gop, [](AVCodecContext&) {});
    Picture = MakePushPicture(Width, Height);
}

TPusherThread::~TPusherThread() {
    // Targets left by a Shutdown; an ended pusher has none.
    for (auto& [url, target] : Targets) {
        target->Close();
    }
    Targets.clear();
}

void TPusherThread::SetTargets(const std::set<std::string>& urls, int width, int height) {
    try {
        std::lock_guard lock(PusherLock);
        if (PusherThread == nullptr) {
            auto pusher = std::make_unique<TPusherThread>(width, height);
            PusherThread = pusher.get();
            // Frees itself when its thread ends.
            std::thread([owned = std::move(pusher)]() mutable {
                owned->Execute();
                owned.reset();
                PusherChanged.notify_all();
            }).detach();
        }
        TPusherThread& pusher = *PusherThread;
        for (auto& [url, target] : pusher.Targets) {
            target->KeepMark = false;
        }
        for (const std::string& url : urls) {
            const auto found = pusher.Targets.find(url);
            if (found != pusher.Targets.end()) {
                found->second->KeepMark = true;
            } else {
                pusher.Targets.emplace(url, std::make_unique<TTarget>(url, *pusher.TargetParameters,
                                                                      pusher.Encoder->time_base));
            }
        }
        for (auto& [url, target] : pusher.Targets) {
            if (!target->KeepMark) {
                target->RemoveMark = true;
            }
        }
    } catch (const std::exception&) {
        // Ends the call: a failed target is not added, the URLs after it are not tried, nothing is marked.
    }
}

void TPusherThread::ClearTargets() {
    std::lock_guard lock(PusherLock);
    if (PusherThread != nullptr) {
        for (auto& [url, target] : PusherThread->Targets) {
            target->RemoveMark = true;
        }
    }
}

std::pair<int, int> TPusherThread::EncoderSize() {
    std::lock_guard lock(PusherLock);
    return PusherThread != nullptr ? std::pair{PusherThread->Width, PusherThread->Height} : std::pair{0, 0};
}

void TPusherThread::Shutdown() {
    std::unique_lock lock(PusherLock);
    if (PusherThread != nullptr) {
        PusherThread->Terminated = true;
    }
    PusherChanged.notify_all();
    PusherChanged.wait(lock, [] { return PusherThread == nullptr; });
}

void TPusherThread::Execute() {
    FrameHandle decoded(av_frame_alloc());
    PacketHandle read(av_packet_alloc());
    PacketHandle encoded(av_packet_alloc());
    Scaler.reset(sws_getContext(Capture.Decoder->width, Capture.Decoder->height, Capture.Decoder->pix_fmt, Width,
                                Height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
    std::int64_t pass_start = MediaClockMs();
    bool ending = !decoded || !read || !encoded || !Scaler;
    while (!ending) {
        bool has_targets = false;
        {
            std::lock_guard lock(PusherLock);
            if (Terminated) {
                break;
            }
            has_targets = !Targets.empty();
        }
        // The capture is read outside the lock; an empty pusher reads nothing.
        if (has_targets && EncodePicture(*read, *decoded, *encoded)) {
            ending = WriteToTargets(encoded.get());
            av_packet_unref(encoded.get());
        }
        const std::int64_t now = MediaClockMs();
        if (!ending && now - pass_start < kPassMs) {
            std::unique_lock lock(PusherLock);
            PusherChanged.wait_for(lock, std::chrono::milliseconds(kPassMs - (now - pass_start)),
                                   [this] { return Terminated; });
        }
        // As in the desktop pusher: the next pass starts after the sleep.
        pass_start = MediaClockMs();
    }
    std::lock_guard lock(PusherLock);
    if (PusherThread == this) {
        PusherThread = nullptr;
    }
}

bool TPusherThread::EncodePicture(AVPacket& read, AVFrame& decoded, AVPacket& encoded) {
    const int result = av_read_frame(Capture.Input.get(), &read);
    if (result < 0) {
        return false;
    }
    bool pictured = false;
    if (read.stream_index == Capture.StreamIndex && avcodec_send_packet(Capture.Decoder.get(), &read) >= 0 &&
        avcodec_receive_frame(Capture.Decoder.get(), &decoded) >= 0 && av_frame_make_writable(Picture.get()) >= 0) {
        sws_scale(Scaler.get(), decoded.data, decoded.linesize, 0, Capture.Decoder->height, Picture->data,
                  Picture->linesize);
        av_frame_unref(&decoded);
        pictured = avcodec_send_frame(Encoder.get(), Picture.get()) >= 0;
        // One tick of 1/10 s.
        Picture->pts += 1;
    }
    av_packet_unref(&read);
    return pictured && avcodec_receive_packet(Encoder.get(), &encoded) == 0 && encoded.size > 0;
}

bool TPusherThread::WriteToTargets(AVPacket* encoded) {
    encoded->stream_index = 0;
    if (encoded->duration <= 0) {
        encoded->duration = 1;
    }
    std::lock_guard lock(PusherLock);
    for (auto it = Targets.begin(); it != Targets.end();) {
        TTarget& target = *it->second;
        if (target.RemoveMark) {
            target.Close();
            it = Targets.erase(it);
            continue;
        }
        // The encoder counts ticks of 1/10 s; each target's stream has its own time base.
        PacketHandle copy = target.Converted(*encoded, Encoder->time_base);
        const int written = copy ? target.Write(*copy) : AVERROR(ENOMEM);
        // A failed (or abandoned) write drops the target at once, without a trailer.
        if ((written < 0 && written != kRejectedTimestamp) || target.Abandoned.load()) {
            it = Targets.erase(it);
            continue;
        }
        ++it;
    }
    // The end is decided together with the clearing of PusherThread, so no SetTargets reaches an ending
    // pusher.
    if (Targets.empty()) {
        if (PusherThread == this) {
            PusherThread = nullptr;
        }
        return true;
    }
    return false;
}

}  // namespace streaming
