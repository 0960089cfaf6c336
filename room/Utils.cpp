#include "room/Utils.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace room {

void GetTimeOfDay(std::int64_t* seconds, std::int64_t* microseconds) {
    const common::ClockReading reading = common::ReadClock();
    if (seconds)
        *seconds = reading.seconds;
    if (microseconds)
        *microseconds = reading.microseconds;
}

QString MakeTempDir(const QString& name) {
    return common::MakeTempDir(name) + QLatin1Char('/');
}

void ClearDir(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists())
        return;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (entry.isSymLink() || !entry.isDir()) {
            // A link goes as a file: what it points to is not ours to clear. Read-only files go too.
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
            QFile::remove(path);
            continue;
        }
        if (entry.isHidden())
            continue;
        ClearDir(path);
        QDir().rmdir(path);
    }
}

bool GetFileVersionText(const QString& path, QString& version) {
    const common::VersionNote note = common::ReadVersionNote(path);
    version.clear();
    if (note.state == common::VersionNote::Malformed)
        throw common::Exception(std::string("GetFileVer Failure !"));
    if (note.state != common::VersionNote::Found)
        return false;
    version = note.text;
    return true;
}

namespace {

void WriteOut(const QByteArray& bytes) {
    // A reader that went away must not end the program.
    static std::once_flag ignore_pipe;
    std::call_once(ignore_pipe, [] { ::signal(SIGPIPE, SIG_IGN); });
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, static_cast<size_t>(left));
        if (written <= 0)
            return;
        data += written;
        left -= written;
    }
}

}  // namespace

void DebugOutput(const QString& text) {
    WriteOut(text.toUtf8());
}

void DebugOutput(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
        WriteOut(QByteArray(buffer.data(), length));
    }
    va_end(arguments);
}

QString IntText(int value) {
    return QString::number(value);
}

}  // namespace room
