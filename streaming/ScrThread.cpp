#include "streaming/ScrThread.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "streaming/DxgiCapture.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace streaming {

namespace {

constexpr int kRecreateAfterFailures = 11;
// Bilinear when the size changes. At the same size every filter gives the same luma; point sampling is the
// fastest BGRA to 4:2:0 conversion there (1600x1080: 5.7 ms against 7.9 ms bilinear, 8.0 fast bilinear).
int ScalerFlags(int width, int height, int output_width, int output_height) {
    return width == output_width && height == output_height ? SWS_POINT : SWS_BILINEAR;
}
const char* const kDxgiInitFailed = "初始化Dxgi失败2";

void SleepMs(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void CreateDxgiCapture() {
    try {
        DxgiCapture = std::make_unique<TDxgiCapture>();
    } catch (const std::exception&) {
        throw std::runtime_error(kDxgiInitFailed);
    }
}

const TCaptureTexts kRecorderTexts = {
    [](int) { return std::string("Couldn't open input video stream.（无法打开输入流）\n"); },
    "Couldn't find stream information.（无法获取流信息）\n",
    "Didn't find a video stream.（没有找到视频流）\n",
    "Codec not found.（没有找到解码器）\n",
    "Could not open codec.（无法打开解码器）\n",
};

}  // namespace

TScrThread::TScrThread(const std::string& deviceName, float osVersion, int width, int height, int fps,
                       TOutputStateReader outputState)
    : OsVersion(osVersion),
      Width(width),
      Height(height),
      Fps(fps),
      OutputState(std::move(outputState)),
      DeviceName(std::make_shared<const std::string>(deviceName)) {
    if (UsesDxgi()) {
        std::lock_guard lock(CaptureLock);
        if (!DxgiCapture) {
            CreateDxgiCapture();
        }
        return;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "framerate", std::to_string(Fps).c_str(), 0);
    try {
        Capture = OpenCaptureInput("x11grab", OwnDisplayName(), &options, AVMEDIA_TYPE_VIDEO, kRecorderTexts);
    } catch (...) {
        av_dict_free(&options);
        throw;
    }
    av_dict_free(&options);
    Scaler.reset(sws_getContext(Capture.Decoder->width, Capture.Decoder->height, Capture.Decoder->pix_fmt,
                                Width, Height, AV_PIX_FMT_YUV420P,
                                ScalerFlags(Capture.Decoder->width, Capture.Decoder->height, Width, Height),
                                nullptr, nullptr, nullptr));
}

TScrThread::~TScrThread() {
    TerminateAndWait();
}

void TScrThread::SetDeviceName(const std::string& device_name) {
    auto replacement = std::make_shared<const std::string>(device_name);
    std::lock_guard lock(DeviceNameLock);
    DeviceName = std::move(replacement);
}

std::shared_ptr<const std::string> TScrThread::CurrentDeviceName() const {
    std::lock_guard lock(DeviceNameLock);
    return DeviceName;
}

void TScrThread::Execute() {
    try {
        CaptureLoop();
    } catch (const std::exception&) {
        // Ends the worker; the pusher's watch sees State 3 and ends the cycle.
    }
    State = kLiveStopped;
}

bool TScrThread::ShouldLeave() const {
    return Terminated() || State != kLiveRunning || OutputState() != kLiveRunning;
}

void TScrThread::WaitForOutput() {
    while (!Terminated() && OutputState() == kLiveStarting && State == kLiveRunning) {
        SleepMs(1);
    }
}

void TScrThread::CaptureLoop() {
    PacketHandle packet;
    if (!UsesDxgi()) {
        packet.reset(av_packet_alloc());
    }
    FrameHandle captured(av_frame_alloc());
    Picture.reset(av_frame_alloc());
    if (!captured || !Picture || (!UsesDxgi() && !packet)) {
        throw std::runtime_error("out of memory");
    }
    Picture->format = AV_PIX_FMT_YUV420P;
    Picture->width = Width;
    Picture->height = Height;
    if (av_frame_get_buffer(Picture.get(), 0) < 0) {
        throw std::runtime_error("out of memory");
    }
    Fifo.Create();
    State = kLiveRunning;

    WaitForOutput();
    int captured_width = 0;
    int captured_height = 0;
    int failures = 0;
    // One picture per frame interval from the moment the output runs, so the output always finds the
    // picture of its frame time, not one from a backlog. The recorder is paced by x11grab itself.
    const auto interval = std::chrono::microseconds(1'000'000 / std::max(Fps, 1));
    auto due = std::chrono::steady_clock::now();
    while (!ShouldLeave()) {
        if (!UsesDxgi()) {
            RecorderPass(*packet, *captured);
            continue;
        }
        std::this_thread::sleep_until(due);
        if (ShouldLeave()) {
            break;
        }
        if (DxgiPass(captured_width, captured_height, failures)) {
            due += interval;
            // A pass that ran late starts a new schedule instead of catching up with a burst.
            due = std::max(due, std::chrono::steady_clock::now());
        } else {
            due = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
        }
    }
    Picture.reset();
}

bool TScrThread::DxgiPass(int& captured_width, int& captured_height, int& failures) {
    const std::shared_ptr<const std::string> device = CurrentDeviceName();
    {
        std::lock_guard lock(CaptureLock);
        // The picture is converted where the capture read it (no copy of the whole screen), so before the
        // lock is let go: the next capture, ours or the desktop pusher's, reuses that memory.
        const std::uint8_t* pixels = nullptr;
        const bool captured =
            DxgiCapture && DxgiCapture->CaptureFrameView(*device, pixels, captured_width, captured_height);
        failures = captured ? 0 : failures + 1;
        if (captured) {
            converted_ = Convert(pixels, captured_width, captured_height);
        }
        if (failures >= kRecreateAfterFailures) {
            if (DxgiCapture) {
                DxgiCapture->Free();
                DxgiCapture.reset();
            }
            failures = 0;
            CreateDxgiCapture();
        }
    }
    if (captured_width <= 0 || captured_height <= 0 || !converted_) {
        return false;
    }
    // An unchanged screen queues the last converted picture again, so the output never starves.
    Queue();
    return true;
}

bool TScrThread::Convert(const std::uint8_t* bgra, int width, int height) {
    Scaler.reset(sws_getCachedContext(Scaler.release(), width, height, AV_PIX_FMT_BGRA, Width, Height,
                                      AV_PIX_FMT_YUV420P, ScalerFlags(width, height, Width, Height), nullptr,
                                      nullptr, nullptr));
    if (!Scaler) {
        return false;
    }
    const std::uint8_t* source_planes[4] = {bgra, nullptr, nullptr, nullptr};
    const int source_strides[4] = {width * 4, 0, 0, 0};
    sws_scale(Scaler.get(), source_planes, source_strides, 0, height, Picture->data, Picture->linesize);
    return true;
}

void TScrThread::RecorderPass(AVPacket& packet, AVFrame& captured) {
    if (av_read_frame(Capture.Input.get(), &packet) < 0) {
        av_packet_unref(&packet);
        return;
    }
    if (ShouldLeave() || packet.stream_index != Capture.StreamIndex) {
        av_packet_unref(&packet);
        return;
    }
    const int sent = avcodec_send_packet(Capture.Decoder.get(), &packet);
    av_packet_unref(&packet);
    if (sent < 0 || avcodec_receive_frame(Capture.Decoder.get(), &captured) < 0) {
        return;
    }
    if (Scaler) {
        sws_scale(Scaler.get(), captured.data, captured.linesize, 0, captured.height, Picture->data,
                  Picture->linesize);
        Queue();
    }
    av_frame_unref(&captured);
}

void TScrThread::Queue() {
    // A full FIFO (output slow or stalled) drops the picture.
    Fifo.WritePicture(*Picture);
}

}  // namespace streaming
