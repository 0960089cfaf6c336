#pragma once
// A group screen for the desktop pusher tests: the rtsp_record_sink program listening on address:5000, one
// Matroska file a session in a folder of its own. Stopped, paused and resumed by its own pid.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

namespace streaming::testing {

class RecordSink {
  public:
    explicit RecordSink(const QString& address);
    ~RecordSink();
    RecordSink(const RecordSink&) = delete;
    RecordSink& operator=(const RecordSink&) = delete;

    // Waits until it listens (up to a minute while the port is taken); false when it could not.
    bool Started();
    // The group screens' form of the URL.
    QString Url() const { return "rtsp://" + address_ + ":5000/"; }
    // Files of the sessions so far, in the order they opened, and the numbers (from 1) of those that ended.
    QStringList Sessions();
    std::vector<int> Ended();
    void Pause();
    void Resume();
    void Stop();

  private:
    void ReadLines();

    QString address_;
    QTemporaryDir folder_;
    QProcess process_;
    QStringList sessions_;
    std::vector<int> ended_;
    bool listening_ = false;
};

}  // namespace streaming::testing
