#include "Common/Utils.h"

#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <limits>
#include <mutex>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "Common/Exception.h"
#include "platform/displays/Displays.h"
#include "platform/paths/Paths.h"

namespace common {

namespace {

QString& AppPathOverride() {
    static QString folder;
    return folder;
}

// A ratio's result as an int; saturates instead of overflowing on absurd sizes.
int TruncToInt(double value) {
    if (!(value > std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    if (value >= std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}

bool IsBlankOrControl(QChar c) {
    return c.unicode() <= 32;
}

}  // namespace

QString AppPathOf(const QString& program_file) {
    QString path = program_file.left(program_file.lastIndexOf('/') + 1);
    for (qsizetype p = path.indexOf("/./"); p >= 0; p = path.indexOf("/./")) {
        path = path.left(p + 1) + path.mid(p + 3);
    }
    return path;
}

void SetAppPathOverride(const QString& folder) {
    AppPathOverride() = folder.isEmpty() || folder.endsWith('/') ? folder : folder + '/';
}

QString GetAppPath() {
    if (!AppPathOverride().isEmpty()) {
        return AppPathOverride();
    }
    return AppPathOf(QString::fromStdString(platform::paths::ProgramFile()));
}

QString MakeTempDir(const QString& name) {
    const std::optional<std::string> temp = platform::paths::UserTempDir();
    if (!temp) {
        throw Exception(QStringLiteral("构建临时文件目录失败"));
    }
    const QString folder = QString::fromStdString(*temp) + '/' + name;
    if (!QFileInfo(folder).isDir() && (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())) {
        throw Exception(QStringLiteral("构建临时文件目录失败"));
    }
    return folder;
}

QString NewGuidString() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

namespace {

ClockReading ClockFromCounter(std::int64_t counter, std::int64_t frequency, std::int64_t anchor_seconds) {
    return {counter / frequency + anchor_seconds, (counter % frequency) * 1000000 / frequency};
}

std::int64_t Milliseconds(const ClockReading& reading) {
    return reading.seconds * 1000 + reading.microseconds / 1000;
}

}  // namespace

std::int64_t NowMsFromCounter(std::int64_t counter, std::int64_t frequency, std::int64_t anchor_seconds) {
    return Milliseconds(ClockFromCounter(counter, frequency, anchor_seconds));
}

ClockReading ReadClock() {
    using Counter = std::chrono::steady_clock;
    constexpr std::int64_t frequency = Counter::period::den / Counter::period::num;
    static std::once_flag anchored;
    static std::int64_t anchor_seconds = 0;
    std::call_once(anchored, [] {
        const std::int64_t start = Counter::now().time_since_epoch().count();
        anchor_seconds = static_cast<std::int64_t>(std::time(nullptr)) - start / frequency;
    });
    return ClockFromCounter(Counter::now().time_since_epoch().count(), frequency, anchor_seconds);
}

std::int64_t NowMs() {
    return Milliseconds(ReadClock());
}

std::int64_t FileSizeOf(const QString& path) {
    struct stat info {};
    if (stat(QFile::encodeName(path).constData(), &info) != 0) {
        return -1;
    }
    return static_cast<std::int64_t>(info.st_size);
}

bool IsEmptyOrZero(const QString& text) {
    if (text == QLatin1String("0")) {
        return true;
    }
    for (QChar c : text) {
        if (!IsBlankOrControl(c)) {
            return false;
        }
    }
    return true;
}

void LoadResourceBitmap(QImage& bitmap, const QString& name) {
    const QString resource = QStringLiteral(":/rcdata/") + name;
    if (name.isEmpty() || !QFile::exists(resource)) {
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(name));
    }
    QImage picture;
    if (!picture.load(resource, "PNG")) {
        throw Exception(QStringLiteral("Resource %1 is no picture").arg(name));
    }
    bitmap = picture;
}

void FitSize(TSize& size, const TSize& box) {
    if (size.cx == 0 || size.cy == 0 || box.cx == 0 || box.cy == 0) {
        return;
    }
    const double rx = static_cast<double>(size.cx) / box.cx;
    const double ry = static_cast<double>(size.cy) / box.cy;
    if (ry >= rx) {
        size = TSize{TruncToInt(size.cx / ry), box.cy};
    } else {
        size = TSize{box.cx, TruncToInt(size.cy / rx)};
    }
}

void FitRect(TRect& rect, const TRect& box) {
    const int w = rect.Width();
    const int h = rect.Height();
    const int box_w = box.Width();
    const int box_h = box.Height();
    if (w == 0 || h == 0 || box_w == 0 || box_h == 0) {
        return;
    }
    const double rx = static_cast<double>(w) / box_w;
    const double ry = static_cast<double>(h) / box_h;
    if (ry >= rx) {
        const int new_width = TruncToInt(w / ry);
        rect.Left = box.Left + (box_w - new_width) / 2;
        rect.Right = rect.Left + new_width;
        rect.Top = box.Top;
        rect.Bottom = box.Bottom;
    } else {
        const int new_height = TruncToInt(h / rx);
        rect.Top = box.Top + (box_h - new_height) / 2;
        rect.Bottom = rect.Top + new_height;
        rect.Left = box.Left;
        rect.Right = box.Right;
    }
}

void GetDisplayTopology(std::uint32_t& topology) {
    if (const std::optional<std::uint32_t> current = platform::displays::QueryTopology()) {
        topology = *current;
    }
}

float GetOsVersion() {
    return 10.0f;
}

}  // namespace common
