#include "RecordingChecks.h"

#include <QProcess>
#include <QRegularExpression>

namespace streaming::testing {

namespace {

constexpr int kFfmpegTimeoutMs = 30000;
// The picture shrunk to this many columns and rows before it is measured.
constexpr int kColumns = 16;
constexpr int kRows = 9;

}  // namespace

PictureLuma LumaOfPicture(const QString& path, const QStringList& position) {
    QProcess ffmpeg;
    QStringList arguments = {"-v", "error"};
    arguments << position << QStringList{"-i",   path,       "-frames:v",
                                         "1",    "-vf",      QString("scale=%1:%2").arg(kColumns).arg(kRows),
                                         "-f",   "rawvideo", "-pix_fmt",
                                         "gray", "-"};
    ffmpeg.start("ffmpeg", arguments);
    if (!ffmpeg.waitForFinished(kFfmpegTimeoutMs)) {
        return {};
    }
    const QByteArray bytes = ffmpeg.readAllStandardOutput();
    if (bytes.size() != kColumns * kRows) {
        return {};
    }
    PictureLuma luma{0, 0};
    const double half_pixels = kColumns / 2 * kRows;
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            const double value = static_cast<unsigned char>(bytes[y * kColumns + x]) / half_pixels;
            (x < kColumns / 2 ? luma.left : luma.right) += value;
        }
    }
    return luma;
}

double MeanVolume(const QString& path) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-nostats", "-i", path, "-vn", "-af", "volumedetect", "-f", "null", "-"});
    if (!ffmpeg.waitForFinished(kFfmpegTimeoutMs)) {
        return -1000;
    }
    const QRegularExpressionMatch match = QRegularExpression("mean_volume: (-?[0-9.]+) dB")
                                              .match(QString::fromUtf8(ffmpeg.readAllStandardError()));
    return match.hasMatch() ? match.captured(1).toDouble() : -1000;
}

}  // namespace streaming::testing
