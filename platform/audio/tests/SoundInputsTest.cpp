// Microphones are found by their exact friendly name in the shared list, nowhere else.
#include <gtest/gtest.h>

#include <cstdlib>

#include "PulseTestServer.h"
#include "platform/audio/SoundInputs.h"

namespace platform::audio {
namespace {

TEST(MicrophoneSource, FindsExactlyTheListedFriendlyName) {
    suite_test::PulseTestServer server({"CI Microphone", "Second Microphone"});
    ASSERT_TRUE(server.IsRunning()) << server.Error();
    struct Case {
        const char* friendly_name;
        std::optional<std::string> source;
    };
    const Case cases[] = {
        {"CI Microphone", "test_mic0"},
        {"Second Microphone", "test_mic1"},
        {"ci microphone", std::nullopt},  // names compare case-sensitively
        {"CI Microphone ", std::nullopt},
        {"", std::nullopt},
        {"test_mic0", std::nullopt},  // a server-side name is no friendly name
        {"Monitor of Null Output", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.friendly_name);
        EXPECT_EQ(MicrophoneSource(c.friendly_name), c.source);
    }
}

TEST(MicrophoneSource, NoServerFindsNothing) {
    setenv("PULSE_SERVER", "unix:/nonexistent/selvara-test/native", 1);
    EXPECT_EQ(MicrophoneSource("CI Microphone"), std::nullopt);
    unsetenv("PULSE_SERVER");
}

}  // namespace
}  // namespace platform::audio
