#include <gtest/gtest.h>

#include <cstdlib>

#include "PulseTestServer.h"
#include "platform/audio/Microphones.h"

namespace platform::audio {
namespace {

std::vector<std::string> FriendlyNames(const std::vector<Microphone>& microphones) {
    std::vector<std::string> names;
    for (const Microphone& microphone : microphones)
        names.push_back(microphone.friendly_name);
    return names;
}

TEST(SelectMicrophones, KeepsIndexOrderAndLeavesOutMonitorsAndTheVirtualCapturer) {
    const std::vector<CaptureSource> sources = {
        {7, "b", "B", false},
        {0, "sink.monitor", "Monitor of Sink", true},
        {2, "a", "A", false},
        {5, "v", "virtual-audio-capturer", false},
        {6, "vl", "My virtual-audio-capturer (2)", false},
        {9, "vu", "Virtual-Audio-Capturer", false},
    };
    const std::vector<Microphone> microphones = SelectMicrophones(sources);
    EXPECT_EQ(FriendlyNames(microphones), (std::vector<std::string>{"A", "B", "Virtual-Audio-Capturer"}));
    ASSERT_EQ(microphones.size(), 3u);
    EXPECT_EQ(microphones[1].source_name, "b");
}

TEST(ListMicrophones, NoServerGivesAnEmptyList) {
    setenv("PULSE_SERVER", "unix:/nonexistent/selvara-test/native", 1);
    EXPECT_TRUE(ListMicrophones().empty());
    EXPECT_TRUE(ListCaptureSources(500).empty());
    unsetenv("PULSE_SERVER");
}

TEST(ListMicrophones, ReadsTheServersSourcesInOrder) {
    suite_test::PulseTestServer server({"CI Microphone", "virtual-audio-capturer", "Second Microphone"});
    ASSERT_TRUE(server.IsRunning()) << server.Error();

    const std::vector<CaptureSource> sources = ListCaptureSources();
    ASSERT_EQ(sources.size(), 4u);  // the sink's monitor and the three remapped sources
    EXPECT_TRUE(sources[0].is_monitor);

    const std::vector<Microphone> microphones = ListMicrophones();
    EXPECT_EQ(FriendlyNames(microphones), (std::vector<std::string>{"CI Microphone", "Second Microphone"}));
    ASSERT_FALSE(microphones.empty());
    EXPECT_EQ(microphones[0].source_name, "test_mic0");
}

}  // namespace
}  // namespace platform::audio
