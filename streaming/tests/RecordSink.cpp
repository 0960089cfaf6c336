#include "RecordSink.h"

#include <signal.h>

#include <QElapsedTimer>
#include <QThread>

namespace streaming::testing {

RecordSink::RecordSink(const QString& address) : address_(address) {
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(RTSP_RECORD_SINK, {address_, "5000", folder_.path()});
}

RecordSink::~RecordSink() {
    Stop();
}

void RecordSink::Stop() {
    if (process_.state() != QProcess::NotRunning) {
        Resume();
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool RecordSink::Started() {
    // Port 5000 may be held for a while by another run's receiver or sink on this machine: start again until
    // it is free.
    QElapsedTimer timer;
    timer.start();
    while (!listening_ && timer.elapsed() < 60000) {
        if (process_.state() == QProcess::NotRunning) {
            QThread::msleep(500);
            process_.start(RTSP_RECORD_SINK, {address_, "5000", folder_.path()});
        }
        process_.waitForReadyRead(100);
        ReadLines();
    }
    return listening_;
}

void RecordSink::ReadLines() {
    while (process_.canReadLine() || process_.waitForReadyRead(0)) {
        if (!process_.canReadLine()) {
            break;
        }
        const QStringList words = QString::fromUtf8(process_.readLine()).trimmed().split(' ');
        if (words.value(0) == "listening") {
            listening_ = true;
        } else if (words.value(0) == "session" && words.size() == 3) {
            sessions_ << words[2];
        } else if (words.value(0) == "ended" && words.size() == 2) {
            ended_.push_back(words[1].toInt());
        }
    }
}

QStringList RecordSink::Sessions() {
    ReadLines();
    return sessions_;
}

std::vector<int> RecordSink::Ended() {
    ReadLines();
    return ended_;
}

void RecordSink::Pause() {
    if (process_.processId() > 0) {
        ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP);
    }
}

void RecordSink::Resume() {
    if (process_.processId() > 0) {
        ::kill(static_cast<pid_t>(process_.processId()), SIGCONT);
    }
}

}  // namespace streaming::testing
