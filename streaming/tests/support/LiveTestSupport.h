#pragma once
// Shared pieces of the live broadcast tests: a notifier that records the reports, waiting while the main
// thread keeps handling the pusher's hand-offs, ffprobe, and loopback peers (nginx-rtmp, ffmpeg listeners)
// that are stopped by their own process.

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "LoopbackPorts.h"
#include "Waiting.h"
#include "streaming/LiveStatusNotify.h"

namespace streaming::testing {

struct Report {
    int code = 0;
    std::string message;
    bool operator==(const Report&) const = default;
};

class ReportLog : public TLiveStatusNotify {
  public:
    void Invoke(int code, const std::string& message) override;
    std::vector<Report> reports() const;
    int count_of(int code) const;
    // Whether every report ran on the main thread.
    bool all_on_main_thread() const { return all_on_main_thread_; }

  private:
    mutable std::mutex lock_;
    std::vector<Report> reports_;
    bool all_on_main_thread_ = true;
};

using suite_test::PumpFor;
using suite_test::PumpUntil;
// Waits (handling events) until no pusher exists.
bool WaitUntilPusherGone(int timeout_ms);

// ffprobe -show_streams -show_format (and -show_packets when asked) of a file or URL, as JSON.
QJsonObject Probe(const QString& path, bool with_packets = false);
QJsonObject StreamOfType(const QJsonObject& probe, const QString& codec_type);
std::vector<QJsonObject> PacketsOfType(const QJsonObject& probe, const QString& codec_type);

using suite_test::ClosedLoopbackPort;
using suite_test::FreeLoopbackPort;

// A program run as a test peer; killed (by its own process) when the object goes.
class Peer {
  public:
    Peer() = default;
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    ~Peer() { Kill(); }
    bool Start(const QString& program, const QStringList& arguments);
    void Kill();
    // Waits for a clean end (an ffmpeg receiver finishing its file after its sender stopped).
    bool WaitForEnd(int timeout_ms);
    bool Running() const { return process_ != nullptr && process_->state() != QProcess::NotRunning; }
    QString Output() const;

  private:
    std::unique_ptr<QProcess> process_;
};

// nginx with its RTMP module on 127.0.0.1, recording every stream of application "live" into a folder.
class NginxRtmp {
  public:
    explicit NginxRtmp(const QString& folder);
    bool Start(int port);
    void Kill() { nginx_.Kill(); }
    QString Url(const QString& stream) const;
    QString RecordFolder() const { return folder_ + "/rtmp-record"; }
    int port() const { return port_; }

  private:
    QString folder_;
    int port_ = 0;
    Peer nginx_;
};

}  // namespace streaming::testing

namespace streaming::testing {

// The first audio stream of a media file decoded to mono float samples (channels averaged), with its rate.
struct DecodedAudio {
    std::vector<float> samples;
    int sample_rate = 0;
};
DecodedAudio DecodeAudio(const std::string& path);
// Root mean square of samples in [from_s, to_s).
double RmsBetween(const DecodedAudio& audio, double from_s, double to_s);
// Power of one frequency in [from_s, to_s) (Goertzel), relative to the window's length.
double TonePower(const std::vector<float>& samples, int sample_rate, double frequency_hz);

// The "duration" and "filesize" numbers of an FLV file's onMetaData; the trailer fills them in.
struct FlvMetadata {
    double duration = -1;
    double file_size = -1;
};
FlvMetadata ReadFlvMetadata(const QString& path);

}  // namespace streaming::testing
