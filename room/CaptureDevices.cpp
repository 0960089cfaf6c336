#include "room/CaptureDevices.h"

#include <algorithm>
#include <optional>

#include "platform/audio/Cameras.h"
#include "platform/audio/Microphones.h"
#include "room/Utils.h"

namespace room {

QStringList MicrophoneNames(const platform::audio::CaptureSourceList& answer) {
    const bool any_capture = std::any_of(answer.sources.begin(), answer.sources.end(),
                                         [](const platform::audio::CaptureSource& source) { return !source.is_monitor; });
    if (answer.complete && !any_capture)
        DebugOutput("No endpoints found.\n");
    QStringList names;
    for (const platform::audio::Microphone& microphone : platform::audio::SelectMicrophones(answer.sources))
        names << QString::fromStdString(microphone.friendly_name);
    return names;
}

QStringList EnumAudioCaptureDevices() {
    static std::optional<QStringList> MicNames;
    if (!MicNames)
        MicNames = MicrophoneNames(platform::audio::ReadCaptureSources());
    return *MicNames;
}

QStringList EnumVideoCaptureDevices() {
    static std::optional<QStringList> CameraNames;
    if (!CameraNames) {
        CameraNames.emplace();
        for (const std::string& name : platform::audio::ListCameras())
            *CameraNames << QString::fromStdString(name);
    }
    return *CameraNames;
}

}  // namespace room
