#include "platform/audio/Cameras.h"

#include <gtest/gtest.h>

namespace platform::audio {
namespace {

// Plays the items in order; nullopt stands for a device that cannot be opened or named.
CameraWalk Script(std::vector<std::optional<std::string>> items) {
    auto next = std::make_shared<std::size_t>(0);
    return [items = std::move(items), next](std::optional<std::string>& name) {
        if (*next >= items.size())
            return false;
        name = items[(*next)++];
        return true;
    };
}

TEST(Cameras, TheRuleSkipsUnnamedAndScreenRecorderDevices) {
    struct Case {
        std::vector<std::optional<std::string>> items;
        std::vector<std::string> cameras;
    };
    const Case cases[] = {
        {{}, {}},
        {{"Integrated Camera", std::nullopt, "USB Cam"}, {"Integrated Camera", "USB Cam"}},
        {{"screen-capture-recorder", "my screen-capture-recorder 2", "Screen-Capture-Recorder"},
         {"Screen-Capture-Recorder"}},
        {{std::nullopt, std::nullopt}, {}},
        {{"", "Cam"}, {"Cam"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectCameras(Script(c.items)), c.cameras);
}

TEST(Cameras, TheMachinesWalkEnds) {
    // No camera is needed; the walk must end and name only capture devices.
    const std::vector<std::string> cameras = ListCameras();
    for (const std::string& name : cameras)
        EXPECT_FALSE(name.empty());
}

}  // namespace
}  // namespace platform::audio
