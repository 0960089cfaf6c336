#pragma once
// The microphone and camera lists QorRoom shows the classroom page: built on the first call, then kept
// unchanged for the life of the process. The microphone index means the same device in every program.

#include <QStringList>

#include "platform/audio/CaptureSources.h"

namespace room {

QStringList EnumAudioCaptureDevices();
QStringList EnumVideoCaptureDevices();

// The microphone rule over one answer of the sound server; writes "No endpoints found.\n" when the server
// answered to the end and had no source that is not a monitor.
QStringList MicrophoneNames(const platform::audio::CaptureSourceList& answer);

}  // namespace room
