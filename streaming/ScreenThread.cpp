#include "streaming/ScreenThread.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

extern "C" {
#include <libavutil/opt.h>
}

namespace streaming {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPicturesPerSecond = 10;
constexpr auto kPass = std::chrono::milliseconds(100);
constexpr int kEncoderThreads = 4;

const TCaptureTexts kCaptureTexts = {
    [](int) { return std::string("Couldn't open input stream.（无法打开输入流）\n"); },
    "Couldn't find stream information.（无法获取流信息）\n",
    "Didn't find a video stream.（没有找到视频流）\n",
    "Codec not found.（没有找到解码器）\n",
    "Could not open codec.（无法打开解码器）\n",
};
const char* const kNoEncoder = "Codec not found.（没有找到编码器）";
const char* const kEncoderOpenFailed = "打开编码器失败";

// The whole screen of our own X display, at 10 pictures a second and then with the grabber's defaults.
TCaptureInput OpenScreen() {
    const char* display = std::getenv("DISPLAY");
    const std::string screen = display != nullptr ? display : "";
    AVDictionary* options = nullptr;
    av_dict_set(&options, "framerate", std::to_string(kPicturesPerSecond).c_str(), 0);
    try {
        TCaptureInput capture = OpenCaptureInput("x11grab", screen, &options, AVMEDIA_TYPE_VIDEO, kCaptureTexts);
        av_dict_free(&options);
        return capture;
    } catch (const std::exception&) {
        av_dict_free(&options);
    }
    return OpenCaptureInput("x11grab", screen, nullptr, AVMEDIA_TYPE_VIDEO, kCaptureTexts);
}

CodecContextHandle OpenEncoder(int width, int height, int gop) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (codec == nullptr) {
        throw std::runtime_error(kNoEncoder);
    }
    CodecContextHandle encoder(avcodec_alloc_context3(codec));
    if (!encoder) {
        throw std::runtime_error(kEncoderOpenFailed);
    }
    av_opt_set(encoder->priv_data, "preset", "fast", 0);
    av_opt_set(encoder->priv_data, "qp", "23", 0);
    encoder->codec_type = AVMEDIA_TYPE_VIDEO;
    encoder->width = width;
    encoder->height = height;
    encoder->time_base = AVRational{1, kPicturesPerSecond};
    encoder->framerate = AVRational{kPicturesPerSecond, 1};
    encoder->gop_size = gop;
    encoder->max_b_frames = 0;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // Slice threads: a picture leaves the encoder as soon as it is encoded, with no frame-thread delay. Each
    // slice is a NAL unit and an RTP packet for every client, so a few threads only (720p at 10 a second
    // needs no more).
    encoder->thread_type = FF_THREAD_SLICE;
    encoder->thread_count = kEncoderThreads;
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0) {
        throw std::runtime_error(kEncoderOpenFailed);
    }
    return encoder;
}

// Length of the start code a packet begins with (four bytes from libx264, three from some encoders).
std::size_t StartCodeBytes(const std::uint8_t* data, std::size_t size) {
    if (size >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 1) {
        return 4;
    }
    if (size >= 3 && data[0] == 0 && data[1] == 0 && data[2] == 1) {
        return 3;
    }
    return 0;
}

}  // namespace

TScreenThread::TScreenThread(int width, int height, int gop)
    : Width(width), Height(height), Gop(gop), Capture(OpenScreen()), Encoder(OpenEncoder(width, height, gop)) {
    Picture.reset(av_frame_alloc());
    if (!Picture) {
        throw std::runtime_error(kEncoderOpenFailed);
    }
    Picture->format = AV_PIX_FMT_YUV420P;
    Picture->width = Width;
    Picture->height = Height;
    Picture->pts = 0;
    if (av_frame_get_buffer(Picture.get(), 1) < 0) {
        throw std::runtime_error(kEncoderOpenFailed);
    }
    Thread = std::thread([this] { Execute(); });
}

TScreenThread::~TScreenThread() {
    Terminate();
}

void TScreenThread::Terminate() {
    {
        const std::lock_guard guard(StopLock);
        Stop = true;
    }
    StopWake.notify_all();
    if (Thread.joinable()) {
        Thread.join();
    }
}

void TScreenThread::SetFrameCallback(std::function<void()> callback) {
    std::function<void()> previous;
    {
        const std::lock_guard guard(CallbackLock);
        previous = std::exchange(FrameCallback, std::move(callback));
    }
}

bool TScreenThread::TakeFrame(TNalRecord& record) {
    const std::lock_guard guard(FramesLock);
    if (Frames.empty()) {
        return false;
    }
    record = std::move(Frames.front());
    Frames.pop_front();
    return true;
}

std::size_t TScreenThread::QueuedFrames() const {
    const std::lock_guard guard(FramesLock);
    return Frames.size();
}

void TScreenThread::Execute() {
    AVCodecContext* const decoder = Capture.Decoder.get();
    const FrameHandle decoded(av_frame_alloc());
    const PacketHandle packet(av_packet_alloc());
    const ScalerHandle scaler(sws_getContext(decoder->width, decoder->height, decoder->pix_fmt, Width, Height,
                                             AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!decoded || !packet || !scaler) {
        return;
    }
    Clock::time_point pass_start = Clock::now();
    while (!Stop) {
        // With ten pictures waiting nothing is read: nobody consuming costs no capture or encoding.
        if (QueuedFrames() < kMaxQueuedFrames && av_read_frame(Capture.Input.get(), packet.get()) >= 0) {
            if (packet->stream_index == Capture.StreamIndex && avcodec_send_packet(decoder, packet.get()) >= 0 &&
                avcodec_receive_frame(decoder, decoded.get()) >= 0) {
                sws_scale(scaler.get(), decoded->data, decoded->linesize, 0, decoder->height, Picture->data,
                          Picture->linesize);
                EncodeAndQueue();
            }
            av_packet_unref(packet.get());
        }
        const Clock::time_point now = Clock::now();
        const auto taken = now - pass_start;
        if (taken < kPass) {
            std::unique_lock lock(StopLock);
            StopWake.wait_for(lock, kPass - taken, [this] { return Stop.load(); });
        }
        pass_start = now;
    }
}

void TScreenThread::EncodeAndQueue() {
    if (avcodec_send_frame(Encoder.get(), Picture.get()) < 0) {
        return;
    }
    const PacketHandle encoded(av_packet_alloc());
    while (encoded && avcodec_receive_packet(Encoder.get(), encoded.get()) == 0) {
        const auto size = static_cast<std::size_t>(encoded->size);
        const std::size_t skip = StartCodeBytes(encoded->data, size);
        if (size > skip) {
            TNalRecord record{std::vector<std::uint8_t>(encoded->data + skip, encoded->data + size)};
            const std::lock_guard guard(FramesLock);
            while (Frames.size() >= kMaxQueuedFrames) {
                Frames.pop_front();
            }
            Frames.push_back(std::move(record));
        }
        av_packet_unref(encoded.get());
    }
    ++Picture->pts;
    ++Encoded;
    const std::lock_guard guard(CallbackLock);
    if (FrameCallback) {
        FrameCallback();
    }
}

}  // namespace streaming
