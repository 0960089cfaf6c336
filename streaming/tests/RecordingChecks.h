#pragma once
// What a recording shows and sounds like, measured with ffmpeg: the brightness of one picture and the mean
// loudness of its sound.

#include <QString>
#include <QStringList>

namespace streaming::testing {

// Mean luma (0..255) of the left and the right half of one picture; -1 when it cannot be read.
struct PictureLuma {
    double left = -1;
    double right = -1;
};

// position: ffmpeg's seek options before the input, e.g. {"-ss", "1"} or {"-sseof", "-1"}.
PictureLuma LumaOfPicture(const QString& path, const QStringList& position);

// volumedetect's mean volume in dB (silence is about -91); -1000 when it cannot be measured.
double MeanVolume(const QString& path);

}  // namespace streaming::testing
