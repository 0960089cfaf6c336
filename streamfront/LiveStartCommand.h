#pragma once
// SKYLO_COPY_LIVE_START's payload: every key is read before anything starts.

#include <QDateTime>
#include <QString>

#include "streamfront/LiveControl.h"

namespace streamfront {

struct LiveStartRequest {
    LiveStartArgs args;  // record_path and mic_name still empty
    QString dir;         // recording folder; "" = no recording
    int mic_index = 0;   // into the microphone list
};

// Reads "OsVer", "Device" (optional), "Url", "Dir", "Width", "Height", "Fps", "Gob", "Mic", "MicVol" and
// "SysVol" in that order; throws PayloadError at the first that is missing or does not convert.
LiveStartRequest ParseLiveStart(const QString& payload);

// dir + "/" + the local time as "yyyy_mm_dd_hh_nn" + ".flv"; the folder is used as it is.
QString RecordingPath(const QString& dir, const QDateTime& local_time);

}  // namespace streamfront
