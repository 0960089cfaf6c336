#pragma once
// The camera list shown to the classroom page: V4L2 capture devices in node order, named by their card
// name, without those whose name contains "screen-capture-recorder" (case-sensitive). No cache.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::audio {

// One walk over the devices: each call gives the next device's card name, nothing for a device that
// cannot be opened or named (skipped), and returns false once there are no more.
using CameraWalk = std::function<bool(std::optional<std::string>& name)>;

// The rule over any walk.
std::vector<std::string> SelectCameras(const CameraWalk& walk);

// /dev/video0, /dev/video1, ... that can capture video.
std::vector<std::string> ListCameras();

}  // namespace platform::audio
