#pragma once
// SKYLO_COPY_PUSH_TARGETS's payload: a JSON array of texts; "rtsp..." items are targets, any other item
// names the display device to capture (the last one counts).

#include <QString>
#include <set>
#include <string>

namespace streamfront {

struct PushTargets {
    std::string device;
    std::set<std::string> urls;
};

// Throws PayloadError when the payload is not an array of texts.
PushTargets ParsePushTargets(const QString& payload);

}  // namespace streamfront
