#include "streaming/PushTarget.h"

#include <stdexcept>

#include "streaming/MediaClock.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
}

namespace streaming {

namespace {

std::atomic<std::int64_t> IoDeadlineMs{10'000};
// The media library's invalid-argument code, returned for a rejected time stamp.
constexpr int kRejectedTimestamp = -22;

}  // namespace

void TPushTarget::SetIoDeadlineMs(std::int64_t deadline_ms) {
    IoDeadlineMs = deadline_ms;
}

int TPushTarget::TargetInterruptCallback(void* opaque) {
    auto* target = static_cast<TPushTarget*>(opaque);
    const std::int64_t stamp = target->IoStamp.load();
    if (stamp != 0 && MediaClockMs() - stamp > IoDeadlineMs.load()) {
        target->Abandoned = true;
        return 1;
    }
    return 0;
}

TPushTarget::TPushTarget(const std::string& url, const AVCodecParameters& video, AVRational time_base,
                         bool thread_writes)
    : Url(url), ThreadWrites(thread_writes) {
    IoStamp = MediaClockMs();
    if (avformat_alloc_output_context2(&OutputContext, nullptr, "rtsp", Url.c_str()) < 0 ||
        OutputContext == nullptr) {
        throw std::runtime_error("Could not create output context\n");
    }
    OutputContext->interrupt_callback = {&TPushTarget::TargetInterruptCallback, this};
    Stream = avformat_new_stream(OutputContext, nullptr);
    if (Stream == nullptr || avcodec_parameters_copy(Stream->codecpar, &video) < 0) {
        avformat_free_context(OutputContext);
        throw std::runtime_error("Could not create output context\n");
    }
    Stream->codecpar->codec_tag = 0;
    Stream->time_base = time_base;
    OutputContext->flush_packets = 1;
    OutputContext->flags |= AVFMT_FLAG_FLUSH_PACKETS;
    // "muxdelay" 0
    OutputContext->max_delay = 0;
    if ((OutputContext->oformat->flags & AVFMT_NOFILE) == 0 &&
        avio_open2(&OutputContext->pb, Url.c_str(), AVIO_FLAG_WRITE, &OutputContext->interrupt_callback,
                   nullptr) < 0) {
        avformat_free_context(OutputContext);
        throw std::runtime_error("Could not open output URL\n");
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "rtsp_transport", "tcp", 0);
    IoStamp = MediaClockMs();
    const int written = avformat_write_header(OutputContext, &options);
    av_dict_free(&options);
    if (written < 0) {
        if ((OutputContext->oformat->flags & AVFMT_NOFILE) == 0) {
            avio_closep(&OutputContext->pb);
        }
        avformat_free_context(OutputContext);
        throw std::runtime_error("Error occurred when opening output URL\n");
    }
    IoStamp = 0;
    Thread = std::thread([this] { Execute(); });
}

TPushTarget::~TPushTarget() {
    EndThread();
    if (!TrailerWritten) {
        // Dropped without a trailer (a failed write, or the pusher's end): FFmpeg frees the session only in
        // its trailer, so it is written with an expired stamp, which gives up every network step at once and
        // sends the peer nothing more.
        IoStamp = 1;
        av_write_trailer(OutputContext);
    }
    if ((OutputContext->oformat->flags & AVFMT_NOFILE) == 0) {
        avio_closep(&OutputContext->pb);
    }
    avformat_free_context(OutputContext);
}

void TPushTarget::Queue(PacketHandle packet) {
    IoStamp = MediaClockMs();
    {
        std::lock_guard lock(QueueLock);
        Packets.push_back(std::move(packet));
    }
    QueueChanged.notify_one();
}

std::size_t TPushTarget::Queued() const {
    std::lock_guard lock(QueueLock);
    return Packets.size();
}

int TPushTarget::Write(AVPacket& packet) {
    IoStamp = MediaClockMs();
    return av_write_frame(OutputContext, &packet);
}

PacketHandle TPushTarget::Converted(const AVPacket& packet, AVRational from) const {
    const auto rounding = static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX);
    PacketHandle copy(av_packet_clone(&packet));
    if (copy) {
        const AVRational to = Stream->time_base;
        copy->pts = av_rescale_q_rnd(packet.pts, from, to, rounding);
        copy->dts = av_rescale_q_rnd(packet.dts, from, to, rounding);
        copy->duration = av_rescale_q(packet.duration, from, to);
        copy->pos = -1;
    }
    return copy;
}

void TPushTarget::EndThread() {
    {
        std::lock_guard lock(QueueLock);
        Ending = true;
    }
    QueueChanged.notify_one();
    if (Thread.joinable()) {
        Thread.join();
    }
}

void TPushTarget::WriteTrailer() {
    // An abandoned output keeps its expired stamp: its peer stopped reading, so the trailer's TEARDOWN is
    // given up at once and only the connection is closed, instead of waiting for that peer again.
    if (!Abandoned.load()) {
        IoStamp = MediaClockMs();
    }
    av_write_trailer(OutputContext);
    TrailerWritten = true;
    IoStamp = 0;
}

void TPushTarget::Execute() {
    while (!RemoveMark.load()) {
        PacketHandle packet;
        {
            std::unique_lock lock(QueueLock);
            QueueChanged.wait(lock, [this] { return Ending || RemoveMark.load() || (ThreadWrites && !Packets.empty()); });
            if (Ending || RemoveMark.load()) {
                return;
            }
            packet = std::move(Packets.front());
            Packets.pop_front();
        }
        // Written at once, without interleaving.
        const int result = av_write_frame(OutputContext, packet.get());
        if ((result < 0 && result != kRejectedTimestamp) || Abandoned.load()) {
            RemoveMark = true;
        }
    }
}

}  // namespace streaming
