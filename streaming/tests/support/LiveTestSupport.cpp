#include "LiveTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>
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

bool PumpUntil(const std::function<bool()>& done, int timeout_ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeout_ms) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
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

int FreeLoopbackPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0)) {
        return 0;
    }
    return server.serverPort();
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
