#include "streaming/TargetThread.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "streaming/LiveException.h"
#include "streaming/LivePusher.h"
#include "streaming/MediaClock.h"
#include "streaming/RecordingName.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
}

namespace streaming {

namespace {

constexpr std::int64_t kOutputDeadlineMs = 10'000;
// About 10 s without a whole picture ends the loop (1001 checks 10 ms apart, as it used to poll).
constexpr auto kPictureTimeout = std::chrono::milliseconds(10'010);
// At most 40 ms for a chunk of each sound, then on with what is there.
constexpr auto kSampleTimeout = std::chrono::milliseconds(40);
constexpr auto kLongestSleep = std::chrono::milliseconds(100);
constexpr std::int64_t kMixerRebuildMs = 1000;
// The media library's invalid-argument code, returned for a rejected time stamp.
constexpr int kRejectedTimestamp = -22;

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int ChunkSamples(const AVCodecContext& decoder) {
    return 2 * (SampleTimeBaseDenominator(decoder) / 100);
}

}  // namespace

TTargetThread::TTargetThread(const std::string& url, const std::string& recordPath, int width, int height,
                             int fps, int gop, TLivePusher* owner)
    : Url(url), RecordPath(recordPath), Width(width), Height(height), Fps(fps), Gop(gop), Owner(owner) {
    State.Attach(&Changes);
    if (!Url.empty()) {
        OpenLive();
    }
    if (!RecordPath.empty()) {
        try {
            OpenRecording();
        } catch (...) {
            Record.Close();
            RemoveEmptyRecording();
            throw;
        }
    }
    IoStamp = 0;
}

TTargetThread::~TTargetThread() {
    TerminateAndWait();
    Mixer.reset();
    Live.Close();
    Record.Close();
    RemoveEmptyRecording();
}

void TTargetThread::RemoveEmptyRecording() {
    // A cycle that failed before its first media packet would leave a header-only file behind, one per
    // restart; a file with media is always kept.
    if (!recording_file_.empty() && !recorded_media_) {
        std::error_code ignored;
        std::filesystem::remove(recording_file_, ignored);
    }
}

int TTargetThread::OutputInterruptCallback(void* opaque) {
    const auto* self = static_cast<const TTargetThread*>(opaque);
    const std::int64_t stamp = self->IoStamp.load();
    return stamp != 0 && MediaClockMs() - stamp > kOutputDeadlineMs ? 1 : 0;
}

void TTargetThread::OpenLive() {
    const char* format_name = nullptr;
    if (Url.starts_with("rtmp") || Url.starts_with("http")) {
        format_name = "flv";
    } else if (Url.starts_with("rtsp")) {
        format_name = "rtsp";
    }
    if (format_name == nullptr ||
        avformat_alloc_output_context2(&Live.Format, nullptr, format_name, Url.c_str()) < 0 ||
        Live.Format == nullptr) {
        throw LiveException(kLiveOutputError, "连接流媒体服务器超时，请稍后再试。");
    }
    Live.Format->interrupt_callback.callback = &TTargetThread::OutputInterruptCallback;
    Live.Format->interrupt_callback.opaque = this;
    Live.AddStreams(Width, Height, Fps, Gop);
    Live.FlushEveryPacket();
    if ((Live.Format->oformat->flags & AVFMT_NOFILE) == 0) {
        // The RTMP handshake happens here: a server that accepts and never answers must not hang the cycle.
        IoStamp = MediaClockMs();
        if (avio_open2(&Live.Format->pb, Url.c_str(), AVIO_FLAG_WRITE, &Live.Format->interrupt_callback,
                       nullptr) < 0) {
            throw LiveException(kLiveOutputError, "打开流媒体服务器超时，请稍后再试: " + Url);
        }
    }
    // The RTSP muxer's 3 s socket time-out ("stimeout" before FFmpeg 5), so a silent server shows at once.
    AVDictionary* options = nullptr;
    if (Url.starts_with("rtsp")) {
        av_dict_set(&options, "timeout", "3000000", 0);
    }
    IoStamp = MediaClockMs();
    const int header_written = avformat_write_header(Live.Format, &options);
    av_dict_free(&options);
    if (header_written < 0) {
        throw LiveException(kLiveOutputError, "Error occurred when opening output URL\n");
    }
    Live.InitAacFilter();
}

void TTargetThread::OpenRecording() {
    const char* failure_text = "创建输出文件失败。";
    if (avformat_alloc_output_context2(&Record.Format, nullptr, nullptr, RecordPath.c_str()) < 0 ||
        Record.Format == nullptr) {
        throw LiveException(kLiveOutputError, failure_text);
    }
    // A format that opens its own files (image sequences and the like) would bypass the file-only rule below.
    if ((Record.Format->oformat->flags & AVFMT_NOFILE) != 0) {
        throw LiveException(kLiveOutputError, failure_text);
    }
    Record.AddStreams(Width, Height, Fps, Gop);
    Record.FlushEveryPacket();
    recording_file_ = ReserveRecordingName(RecordPath);
    if (recording_file_.empty()) {
        throw LiveException(kLiveOutputError, failure_text);
    }
    // Only the file protocol: a folder text such as "pipe:" or "tcp://..." cannot send the lesson elsewhere.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const std::string file_url = "file:" + recording_file_;
    const int opened = avio_open2(&Record.Format->pb, file_url.c_str(), AVIO_FLAG_WRITE, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        throw LiveException(kLiveOutputError, failure_text);
    }
    // A header that cannot be written shows up as the first failed write.
    [[maybe_unused]] const int header_written = avformat_write_header(Record.Format, nullptr);
    Record.InitAacFilter();
}

void TTargetThread::Execute() {
    try {
        WriteLoop();
    } catch (const std::exception&) {
        // A mixer that cannot be built ends the thread without trailers; the pusher sees state 3.
    }
    State = kLiveStopped;
}

bool TTargetThread::WorkersRunning() const {
    const TLiveCaptureWorker* workers[] = {Owner->ScreenWorker(), Owner->MicWorker(),
                                           Owner->SystemSoundWorker()};
    for (const TLiveCaptureWorker* worker : workers) {
        if (worker == nullptr || worker->State.load() != kLiveRunning) {
            return false;
        }
    }
    return true;
}

bool TTargetThread::KeepGoing() const {
    return !Terminated() && State.load() == kLiveRunning && WorkersRunning();
}

template <typename Ready>
bool TTargetThread::WaitUntil(Ready ready, std::chrono::steady_clock::duration timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const std::uint64_t seen = Changes.Changes();
        if (ready()) {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        Changes.WaitForChange(seen,
                              std::min<std::chrono::steady_clock::duration>(deadline - now, kLongestSleep));
    }
}

bool TTargetThread::VideoAhead() {
    // Against the sound taken into the mixer, not the sound encoded: the mixer's frames and the AAC encoder
    // hold back 23-46 ms, and a picture taken when the encoded sound reached its frame time came that much
    // late to it (at 25 fps the flash was 78 ms before its beep, now 38 ms).
    const AVRational sound_time_base{1, SampleTimeBaseDenominator(Owner->MicWorker()->DecoderContext())};
    return av_compare_ts(video_pts_, MainOutput().VideoStream->time_base, mic_samples_in_, sound_time_base) >
           0;
}

bool TTargetThread::CheckWrite(int result) {
    if (result >= 0 || result == kRejectedTimestamp) {
        return true;
    }
    write_failed_ = true;
    State = kLiveStopped;
    return false;
}

void TTargetThread::WriteLoop() {
    State = kLiveRunning;
    const TLiveCaptureWorker* workers[] = {Owner->ScreenWorker(), Owner->MicWorker(),
                                           Owner->SystemSoundWorker()};
    auto any_starting = [&workers] {
        for (const TLiveCaptureWorker* worker : workers) {
            if (worker != nullptr && worker->State.load() == kLiveStarting) {
                return true;
            }
        }
        return false;
    };
    while (!WaitUntil([&] { return Terminated() || State.load() != kLiveRunning || !any_starting(); },
                      kLongestSleep)) {
    }

    FramePtr picture(av_frame_alloc());
    AVPacket* packet = av_packet_alloc();
    if (picture == nullptr || packet == nullptr) {
        av_packet_free(&packet);
        throw std::bad_alloc();
    }
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = Width;
    picture->height = Height;
    if (av_frame_get_buffer(picture.get(), 0) < 0) {
        av_packet_free(&packet);
        throw std::bad_alloc();
    }

    try {
        while (true) {
            if (!KeepGoing()) {
                break;
            }
            // No pause between rounds: each step sleeps on Changes while its queue is short.
            const bool keep_going = VideoAhead() ? AudioStep(*packet) : VideoStep(*picture, *packet);
            if (!keep_going) {
                break;
            }
        }
    } catch (...) {
        av_packet_free(&packet);
        throw;
    }
    av_packet_free(&packet);

    if (!write_failed_) {
        if (Live.IsOpen()) {
            IoStamp = MediaClockMs();
            av_write_trailer(Live.Format);
            IoStamp = 0;
        }
        if (Record.IsOpen()) {
            av_write_trailer(Record.Format);
        }
    }
    State = kLiveStopped;
}

bool TTargetThread::VideoStep(AVFrame& picture, AVPacket& packet) {
    TLiveScreenWorker* screen = Owner->ScreenWorker();
    const std::size_t picture_bytes = TPictureFifo::PictureBytes(Width, Height);
    if (!WaitUntil([&] { return screen->Fifo.Size() >= picture_bytes || !KeepGoing(); }, kPictureTimeout)) {
        State = kLiveEnded;
    }
    if (!KeepGoing()) {
        return false;
    }
    // The encoders may still hold a reference to the previous picture. The newest picture only: the older
    // ones are behind the sound.
    if (av_frame_make_writable(&picture) < 0 || !screen->Fifo.ReadNewestPicture(picture)) {
        return true;
    }
    picture.pts = frame_index_;

    TLiveOutput* outputs[] = {&Live, &Record};
    for (TLiveOutput* output : outputs) {
        if (!output->IsOpen()) {
            continue;
        }
        const AVRational time_base = output->VideoStream->time_base;
        const std::int64_t step = (time_base.den / time_base.num) / Fps;
        if (avcodec_send_frame(output->VideoEncoder, &picture) < 0) {
            return true;
        }
        int received = 0;
        while ((received = avcodec_receive_packet(output->VideoEncoder, &packet)) >= 0) {
            packet.stream_index = 1;
            packet.pts = frame_index_ * step;
            packet.dts = packet.pts;
            packet.duration = step;
            const std::int64_t written_pts = packet.pts;
            if (output == &Live) {
                IoStamp = MediaClockMs();
            }
            if (!CheckWrite(output->WriteInterleaved(&packet))) {
                av_packet_unref(&packet);
                return false;
            }
            recorded_media_ = recorded_media_ || output == &Record;
            if (output == &MainOutput()) {
                video_pts_ = written_pts;
            }
        }
        if (received != AVERROR(EAGAIN)) {
            return true;
        }
    }
    ++frame_index_;
    return true;
}

void TTargetThread::EnsureMixer() {
    const float mic_volume = static_cast<float>(Owner->CurrentMicVolume());
    const float sys_volume = static_cast<float>(Owner->CurrentSysVolume());
    if (Mixer != nullptr) {
        const bool changed = Mixer->MicVolume != mic_volume || Mixer->SysVolume != sys_volume;
        if (!changed || MediaClockMs() - mixer_built_ms_ < kMixerRebuildMs) {
            return;
        }
        Mixer.reset();
        // The samples inside the old graph are lost: count only what came out, or every volume change would
        // put the pictures further ahead of the sound.
        const AVCodecContext& encoder = *MainOutput().AudioEncoder;
        mic_samples_in_ =
            av_rescale_q(audio_index_ * encoder.frame_size, encoder.time_base,
                         AVRational{1, SampleTimeBaseDenominator(Owner->MicWorker()->DecoderContext())});
    }
    auto mixer = std::make_unique<TAudioMixer>();
    InitAudioMixer(*mixer, Owner->MicWorker()->DecoderContext(), mic_volume,
                   &Owner->SystemSoundWorker()->DecoderContext(), sys_volume, *MainOutput().AudioEncoder);
    Mixer = std::move(mixer);
    mixer_built_ms_ = MediaClockMs();
    SleepMs(10);
}

bool TTargetThread::PushChunk(AVFilterContext* source, const AVCodecContext& decoder, TSampleFifo& fifo,
                              int chunk, bool silence_when_short) {
    const bool whole_chunk = fifo.Size() >= chunk;
    if (!whole_chunk && !silence_when_short) {
        return true;
    }
    FramePtr frame(av_frame_alloc());
    if (frame == nullptr || chunk <= 0) {
        return false;
    }
    frame->format = decoder.sample_fmt;
    frame->sample_rate = decoder.sample_rate;
    frame->nb_samples = chunk;
    if (decoder.ch_layout.order == AV_CHANNEL_ORDER_NATIVE) {
        av_channel_layout_copy(&frame->ch_layout, &decoder.ch_layout);
    } else {
        av_channel_layout_default(&frame->ch_layout, decoder.ch_layout.nb_channels);
    }
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        return false;
    }
    if (whole_chunk) {
        fifo.Read(*frame, chunk);
    } else {
        av_samples_set_silence(frame->extended_data, 0, chunk, frame->ch_layout.nb_channels,
                               decoder.sample_fmt);
    }
    frame->pts = AV_NOPTS_VALUE;
    // PUSH runs the graph on the new input at once: the pull below asks for nothing, it only takes what the
    // graph already holds.
    return av_buffersrc_add_frame_flags(source, frame.get(),
                                        AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_PUSH) >= 0;
}

bool TTargetThread::AudioStep(AVPacket& packet) {
    TLiveAudioWorker* mic = Owner->MicWorker();
    TLiveAudioWorker* sys = Owner->SystemSoundWorker();
    const AVCodecContext& mic_decoder = mic->DecoderContext();
    const AVCodecContext& sys_decoder = sys->DecoderContext();
    const int mic_chunk = ChunkSamples(mic_decoder);
    const int sys_chunk = ChunkSamples(sys_decoder);
    auto whole_chunks = [&] { return mic->Fifo.Size() >= mic_chunk && sys->Fifo.Size() >= sys_chunk; };
    if (!whole_chunks()) {
        WaitUntil([&] { return whole_chunks() || !KeepGoing(); }, kSampleTimeout);
        if (!KeepGoing()) {
            return false;
        }
    }

    EnsureMixer();
    // Only this thread reads the queue: a whole chunk now is still one at the push.
    const bool mic_whole = mic->Fifo.Size() >= mic_chunk;
    if (!PushChunk(Mixer->MicSource, mic_decoder, mic->Fifo, mic_chunk, false) ||
        !PushChunk(Mixer->SysSource, sys_decoder, sys->Fifo, sys_chunk, true)) {
        return false;
    }
    if (mic_whole) {
        mic_samples_in_ += mic_chunk;
    }

    FramePtr mixed(av_frame_alloc());
    while (true) {
        const int pulled =
            av_buffersink_get_frame_flags(Mixer->Sink, mixed.get(), AV_BUFFERSINK_FLAG_NO_REQUEST);
        if (pulled == AVERROR(EAGAIN) || pulled == AVERROR_EOF) {
            return true;
        }
        if (pulled < 0) {
            State = kLiveEnded;
            return true;
        }
        const bool keep_going = EncodeMixed(*mixed, packet);
        av_frame_unref(mixed.get());
        if (!keep_going) {
            return false;
        }
        if (write_failed_ || !VideoAhead()) {
            return !write_failed_;
        }
    }
}

bool TTargetThread::EncodeMixed(AVFrame& mixed, AVPacket& packet) {
    AVCodecContext* encoder = MainOutput().AudioEncoder;
    mixed.pts = audio_index_ * encoder->frame_size;
    if (avcodec_send_frame(encoder, &mixed) < 0) {
        // An encoder error abandons the rest of the step, not the loop.
        return true;
    }
    while (avcodec_receive_packet(encoder, &packet) >= 0) {
        const std::int64_t stamp = audio_index_ * encoder->frame_size;
        ++audio_index_;
        TLiveOutput* outputs[] = {&Live, &Record};
        for (TLiveOutput* output : outputs) {
            if (!output->IsOpen()) {
                continue;
            }
            const auto rounding = static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX);
            const AVRational to = output->AudioStream->time_base;
            packet.stream_index = 0;
            packet.pts = av_rescale_q_rnd(stamp, encoder->time_base, to, rounding);
            packet.dts = packet.pts;
            packet.duration = av_rescale_q_rnd(encoder->frame_size, encoder->time_base, to, rounding);
            if (output == &Live) {
                IoStamp = MediaClockMs();
            }
            if (!CheckWrite(output->WriteAudio(packet))) {
                av_packet_unref(&packet);
                return false;
            }
            recorded_media_ = recorded_media_ || output == &Record;
        }
        av_packet_unref(&packet);
    }
    return true;
}

}  // namespace streaming
