// Cameras over V4L2: every /dev/videoN in numeric order that answers VIDIOC_QUERYCAP with video capture.
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/audio/Cameras.h"

namespace platform::audio {

namespace {

constexpr std::string_view kLeftOutName = "screen-capture-recorder";

std::vector<int> VideoNodeNumbers() {
    std::vector<int> numbers;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("video", 0) != 0 || name.size() == 5)
            continue;
        const std::string digits = name.substr(5);
        if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
            digits.size() < 6)
            numbers.push_back(std::stoi(digits));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::optional<std::string> CardName(int number) {
    const std::string path = "/dev/video" + std::to_string(number);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    v4l2_capability capability{};
    const bool queried = ::ioctl(fd, VIDIOC_QUERYCAP, &capability) == 0;
    ::close(fd);
    if (!queried)
        return std::nullopt;
    const std::uint32_t caps =
        (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
    if ((caps & V4L2_CAP_VIDEO_CAPTURE) == 0)
        return std::nullopt;
    const auto* card = reinterpret_cast<const char*>(capability.card);
    return std::string(card, strnlen(card, sizeof capability.card));
}

}  // namespace

std::vector<std::string> SelectCameras(const CameraWalk& walk) {
    std::vector<std::string> cameras;
    std::optional<std::string> name;
    while (walk(name)) {
        if (name && !name->empty() && name->find(kLeftOutName) == std::string::npos)
            cameras.push_back(*name);
        name.reset();
    }
    return cameras;
}

std::vector<std::string> ListCameras() {
    const std::vector<int> numbers = VideoNodeNumbers();
    std::size_t next = 0;
    return SelectCameras([&](std::optional<std::string>& name) {
        if (next >= numbers.size())
            return false;
        name = CardName(numbers[next++]);
        return true;
    });
}

}  // namespace platform::audio
