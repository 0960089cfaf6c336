#include "LiveTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QThread>

#include "streaming/LivePusher.h"

namespace streaming::testing {

void ReportLog::Invoke(int code, const std::string& message) {
    std::lock_guard lock(lock_);
    reports_.push_back({code, message});
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        all_on_main_thread_ = false;
    }
}

std::vector<Report> ReportLog::reports() const {
    std::lock_guard lock(lock_);
    return reports_;
}

int ReportLog::count_of(int code) const {
    std::lock_guard lock(lock_);
    int count = 0;
    for (const Report& report : reports_) {
        count += report.code == code ? 1 : 0;
    }
    return count;
}

bool WaitUntilPusherGone(int timeout_ms) {
    return PumpUntil([] { return !TLivePusher::Exists(); }, timeout_ms);
}

QJsonObject Probe(const QString& path, bool with_packets) {
    QProcess probe;
    QStringList arguments{"-v", "error", "-print_format", "json", "-show_streams", "-show_format"};
    if (with_packets) {
        arguments << "-show_packets";
    }
    arguments << path;
    probe.start("ffprobe", arguments);
    if (!probe.waitForFinished(60000)) {
        probe.kill();
        probe.waitForFinished();
        return {};
    }
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
}

QJsonObject StreamOfType(const QJsonObject& probe, const QString& codec_type) {
    for (const QJsonValue& stream : probe["streams"].toArray()) {
        if (stream["codec_type"].toString() == codec_type) {
            return stream.toObject();
        }
    }
    return {};
}

std::vector<QJsonObject> PacketsOfType(const QJsonObject& probe, const QString& codec_type) {
    std::vector<QJsonObject> packets;
    for (const QJsonValue& packet : probe["packets"].toArray()) {
        if (packet["codec_type"].toString() == codec_type) {
            packets.push_back(packet.toObject());
        }
    }
    return packets;
}

bool Peer::Start(const QString& program, const QStringList& arguments) {
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->start(program, arguments);
    return process_->waitForStarted(10000);
}

void Peer::Kill() {
    if (process_ != nullptr && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(10000);
    }
}

bool Peer::WaitForEnd(int timeout_ms) {
    return process_ == nullptr || process_->waitForFinished(timeout_ms) ||
           process_->state() == QProcess::NotRunning;
}

QString Peer::Output() const {
    return process_ != nullptr ? QString::fromLocal8Bit(process_->readAll()) : QString();
}

NginxRtmp::NginxRtmp(const QString& folder) : folder_(folder) {}

bool NginxRtmp::Start(int port) {
    port_ = port;
    QDir().mkpath(RecordFolder());
    QDir().mkpath(folder_ + "/nginx-temp");
    const QString config =
        QStringLiteral(
            "load_module /usr/lib/nginx/modules/ngx_rtmp_module.so;\n"
            "daemon off;\nmaster_process off;\n"
            "pid %1/nginx.pid;\nerror_log %1/nginx-error.log info;\n"
            "events { worker_connections 64; }\n"
            "rtmp { server { listen 127.0.0.1:%2; chunk_size 4096;\n"
            "  application live { live on; record all; record_path %3; record_unique off; } } }\n")
            .arg(folder_)
            .arg(port)
            .arg(RecordFolder());
    QFile file(folder_ + "/nginx.conf");
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) {
        return false;
    }
    file.close();
    if (!nginx_.Start("/usr/sbin/nginx", {"-p", folder_ + "/nginx-temp", "-c", folder_ + "/nginx.conf", "-e",
                                          folder_ + "/nginx-error.log"})) {
        return false;
    }
    // Ready once it accepts connections.
    return PumpUntil(
        [port] {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), static_cast<quint16>(port));
            return socket.waitForConnected(100);
        },
        10000);
}

QString NginxRtmp::Url(const QString& stream) const {
    return QStringLiteral("rtmp://127.0.0.1:%1/live/%2").arg(port_).arg(stream);
}

}  // namespace streaming::testing

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <numbers>

namespace streaming::testing {

DecodedAudio DecodeAudio(const std::string& path) {
    DecodedAudio audio;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) {
        return audio;
    }
    avformat_find_stream_info(input, nullptr);
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    AVCodecContext* decoder = stream >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    if (decoder != nullptr && avcodec_parameters_to_context(decoder, input->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(decoder, codec, nullptr) >= 0) {
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        auto drain = [&] {
            while (avcodec_receive_frame(decoder, frame) >= 0) {
                audio.sample_rate = frame->sample_rate;
                const int channels = frame->ch_layout.nb_channels;
                for (int i = 0; i < frame->nb_samples; ++i) {
                    float sum = 0;
                    for (int c = 0; c < channels; ++c) {
                        if (frame->format == AV_SAMPLE_FMT_FLTP) {
                            sum += reinterpret_cast<const float*>(frame->extended_data[c])[i];
                        }
                    }
                    audio.samples.push_back(sum / static_cast<float>(channels));
                }
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(input, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) >= 0) {
                drain();
            }
            av_packet_unref(packet);
        }
        avcodec_send_packet(decoder, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
    return audio;
}

double RmsBetween(const DecodedAudio& audio, double from_s, double to_s) {
    const auto from = static_cast<std::size_t>(from_s * audio.sample_rate);
    const auto to = std::min(audio.samples.size(), static_cast<std::size_t>(to_s * audio.sample_rate));
    if (from >= to) {
        return 0;
    }
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(audio.samples[i]) * audio.samples[i];
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

double TonePower(const std::vector<float>& samples, int sample_rate, double frequency_hz) {
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency_hz / sample_rate);
    double previous = 0;
    double before_previous = 0;
    for (float sample : samples) {
        const double current = sample + coefficient * previous - before_previous;
        before_previous = previous;
        previous = current;
    }
    const double power =
        previous * previous + before_previous * before_previous - coefficient * previous * before_previous;
    return samples.empty() ? 0 : power / (static_cast<double>(samples.size()) * samples.size());
}

FlvMetadata ReadFlvMetadata(const QString& path) {
    FlvMetadata metadata;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return metadata;
    }
    const QByteArray head = file.read(4096);
    // AMF0: the key, then type 0 (number) and a big-endian double.
    auto number_after = [&head](const char* key) {
        const qsizetype at = head.indexOf(key);
        const qsizetype value_at = at + static_cast<qsizetype>(std::strlen(key)) + 1;
        if (at < 0 || value_at + 8 > head.size() || head[value_at - 1] != 0) {
            return -1.0;
        }
        const quint64 bits = qFromBigEndian<quint64>(head.constData() + value_at);
        double value = 0;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    };
    metadata.duration = number_after("duration");
    metadata.file_size = number_after("filesize");
    return metadata;
}

}  // namespace streaming::testing
