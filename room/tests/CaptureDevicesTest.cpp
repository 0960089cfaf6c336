// QorRoom's device lists: the microphone rule and its console line, and the cache over a real sound server.
#include "room/CaptureDevices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "PulseTestServer.h"

namespace room {
namespace {

using platform::audio::CaptureSource;
using platform::audio::CaptureSourceList;

// What the call writes to standard output.
std::string StdoutOf(const std::function<void()>& call) {
    std::fflush(stdout);
    std::string path = ::testing::TempDir() + "room-stdout-XXXXXX";
    const int file = ::mkstemp(path.data());
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(file, STDOUT_FILENO);
    call();
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(file);
    std::ifstream stream(path);
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return text;
}

CaptureSource Source(std::uint32_t index, const char* description, bool monitor = false) {
    return {index, std::string("src") + std::to_string(index), description, monitor};
}

TEST(RoomMicrophones, TheRuleAndTheConsoleLine) {
    struct Case {
        CaptureSourceList answer;
        QStringList names;
        const char* output;
    };
    const Case cases[] = {
        {{{Source(0, "A"), Source(1, "virtual-audio-capturer"), Source(2, "B")}, true}, {"A", "B"}, ""},
        {{{Source(3, "my virtual-audio-capturer x"), Source(4, "Virtual-Audio-Capturer")}, true},
         {"Virtual-Audio-Capturer"}, ""},
        {{{Source(0, "Monitor of Null", true)}, true}, {}, "No endpoints found.\n"},
        {{{}, true}, {}, "No endpoints found.\n"},
        {{{Source(0, "A")}, false}, {"A"}, ""},  // the server failed after A
        {{{}, false}, {}, ""},                   // no server answered
        {{{Source(0, "virtual-audio-capturer")}, true}, {}, ""},
    };
    for (const Case& c : cases) {
        QStringList names;
        EXPECT_EQ(StdoutOf([&] { names = MicrophoneNames(c.answer); }), c.output);
        EXPECT_EQ(names, c.names);
    }
}

TEST(RoomMicrophones, TheRealServersMicrophoneIsListedOnceAndKept) {
    QStringList first;
    {
        suite_test::PulseTestServer pulse({"CI Microphone"});
        ASSERT_TRUE(pulse.IsRunning()) << pulse.Error();
        first = EnumAudioCaptureDevices();
        EXPECT_EQ(first, QStringList{"CI Microphone"});
    }
    // Another server with more microphones: the list stays as it was first built.
    suite_test::PulseTestServer more({"CI Microphone", "Second Microphone"});
    ASSERT_TRUE(more.IsRunning()) << more.Error();
    EXPECT_EQ(EnumAudioCaptureDevices(), first);
    EXPECT_EQ(EnumVideoCaptureDevices(), EnumVideoCaptureDevices());
}

TEST(RoomMicrophones, NoServerGivesAnEmptyListAndReturns) {
    setenv("PULSE_SERVER", "unix:/nonexistent/pulse/native", 1);
    QStringList names = {"x"};
    EXPECT_EQ(StdoutOf([&] { names = MicrophoneNames(platform::audio::ReadCaptureSources(500)); }), "");
    EXPECT_TRUE(names.isEmpty());
    unsetenv("PULSE_SERVER");
}

}  // namespace
}  // namespace room
