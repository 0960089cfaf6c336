#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/process/Process.h"
#include "platform/process/ProgramFiles.h"

namespace process = platform::process;

namespace {

std::filesystem::path ChildPath() {
    return process::ProgramDir() / "process_test_child";
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

bool WaitForFile(const std::filesystem::path& path) {
    for (int i = 0; i < 500; ++i) {
        if (std::filesystem::exists(path) && !ReadFile(path).empty()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class ProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = "/tmp/selvara-process-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
};

TEST_F(ProcessTest, StartedChildRunsInTheGivenFolder) {
    auto child = process::Start(ChildPath(), dir_);
    ASSERT_TRUE(child);
    EXPECT_GT(child->Pid(), 0);
    EXPECT_EQ(child->Wait(5000), 0);
    EXPECT_EQ(ReadFile(dir_ / "cwd.txt"), dir_.string());
    EXPECT_FALSE(child->IsRunning());
}

TEST_F(ProcessTest, ArgumentsReachTheChildAndMissingProgramsFail) {
    auto child = process::Start(ChildPath(), dir_, {"exit", "17"});
    ASSERT_TRUE(child);
    EXPECT_EQ(child->Wait(5000), 17);
    EXPECT_FALSE(process::Start(dir_ / "missing", dir_));
}

TEST_F(ProcessTest, TerminateKillsARunningChildAndDoesNothingOnceItEnded) {
    auto child = process::Start(ChildPath(), dir_, {"sleep"});
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->IsRunning());
    EXPECT_TRUE(child->Terminate());
    EXPECT_FALSE(child->IsRunning());
    EXPECT_EQ(child->Wait(0), 128 + SIGKILL);
    EXPECT_FALSE(child->Terminate()) << "a second terminate is a no-op";

    auto ended = process::Start(ChildPath(), dir_, {"exit", "0"});
    ASSERT_TRUE(ended);
    ASSERT_EQ(ended->Wait(5000), 0);
    EXPECT_FALSE(ended->Terminate());
    EXPECT_EQ(ended->Wait(0), 0) << "the exit status is untouched";
}

TEST_F(ProcessTest, ChildThatEndsOnItsOwnIsSeenAsEnded) {
    auto child = process::Start(ChildPath(), dir_, {"exit", "3"});
    ASSERT_TRUE(child);
    for (int i = 0; i < 500 && child->IsRunning(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(child->IsRunning());
    EXPECT_FALSE(child->Terminate());
    EXPECT_EQ(child->Wait(0), 3);
}

TEST_F(ProcessTest, DetachedProgramRunsInItsOwnSessionWithoutOurStreams) {
    const std::string script =
        "echo $$ > pid.txt; cut -d' ' -f6 /proc/$$/stat > sid.txt; "
        "readlink /proc/$$/fd/2 > err.txt; pwd > cwd.txt";
    ASSERT_TRUE(process::StartDetached("/bin/sh", dir_, {"-c", script}));
    ASSERT_TRUE(WaitForFile(dir_ / "cwd.txt"));
    EXPECT_EQ(ReadFile(dir_ / "sid.txt"), ReadFile(dir_ / "pid.txt")) << "it leads its own session";
    EXPECT_EQ(ReadFile(dir_ / "err.txt"), "/dev/null\n");
    EXPECT_EQ(ReadFile(dir_ / "cwd.txt"), dir_.string() + "\n");
    EXPECT_FALSE(process::StartDetached(dir_ / "missing", dir_));
}

TEST(ProgramFilesTest, EverySuiteProgramMapsToItsLinuxName) {
    const std::pair<const char*, const char*> table[] = {
        {"Skylo.exe", "Skylo"},
        {"QorRoom.exe", "QorRoom"},
        {"Orvel.exe", "Orvel"},
        {"Kelvane.exe", "Kelvane"},
        {"QorSubProcess.exe", "QorSubProcess"},
        {"QorRoomStandard.exe", "QorRoomStandard"},
        {"QorRoomLive.exe", "QorRoomLive"},
        {"Vistrel.exe", "Vistrel"},
        {"upgrade.exe", "upgrade"},
        {"NvVMonitorApp.exe", "NvVMonitorApp"},
        {"Corvane.exe", "Corvane"},
    };
    for (const auto& [windows_name, linux_name] : table) {
        EXPECT_EQ(process::LinuxFileName(windows_name), linux_name);
        EXPECT_EQ(process::ProgramPath(windows_name), process::ProgramDir() / linux_name);
    }
    EXPECT_EQ(process::LinuxFileName("SKYLO.EXE"), "Skylo")
        << "file names ignore case as on the original platform";
    EXPECT_EQ(process::LinuxFileName("notepad.exe"), std::nullopt);
    EXPECT_EQ(process::LinuxFileName("../Skylo.exe"), std::nullopt);
    EXPECT_TRUE(process::ProgramPath("notepad.exe").empty());
    EXPECT_TRUE(std::filesystem::exists(process::ProgramDir() / "platform_process_tests"));
}

TEST_F(ProcessTest, OnlyAnExecutableFileCountsAsAnExistingProgram) {
    EXPECT_FALSE(process::ProgramExistsIn(dir_, "Vistrel.exe"));
    std::ofstream(dir_ / "Vistrel") << "#!/bin/sh\n";
    EXPECT_FALSE(process::ProgramExistsIn(dir_, "Vistrel.exe")) << "not executable";
    ::chmod((dir_ / "Vistrel").c_str(), 0755);
    EXPECT_TRUE(process::ProgramExistsIn(dir_, "Vistrel.exe"));
    std::filesystem::create_directory(dir_ / "Skylo");
    EXPECT_FALSE(process::ProgramExistsIn(dir_, "Skylo.exe")) << "a folder";
    std::ofstream(dir_ / "notepad") << "x";
    EXPECT_FALSE(process::ProgramExistsIn(dir_, "notepad.exe"));
}

}  // namespace

TEST(ThreadNameTest, ANameIsKeptWholeOrCutOnACharacterBoundary) {
    struct Case {
        std::string name;
        std::string kept;
    };
    const Case cases[] = {
        {"扫描线程", "扫描线程"},  // 12 bytes
        {"scan", "scan"},
        {"abcdefghijklmnopqrst", "abcdefghijklmno"},  // the system keeps 15 bytes
        {"abcdefghijklm扫", "abcdefghijklm"},         // no half character
    };
    for (const Case& c : cases) {
        std::string seen;
        std::thread named([&] {
            platform::process::SetCurrentThreadName(c.name);
            std::ifstream comm("/proc/self/task/" + std::to_string(gettid()) + "/comm");
            std::getline(comm, seen);
        });
        named.join();
        EXPECT_EQ(seen, c.kept);
    }
    EXPECT_EQ(platform::process::CurrentProcessId(), static_cast<std::uint32_t>(getpid()));
}

namespace {

// Exit 0 when the child has descriptor 3 and not `other`, after writing "hi" into 3.
const char* kChannelCheck =
    "[ -e /proc/$$/fd/3 ] && [ ! -e /proc/$$/fd/$0 ] && printf hi >&3 && exit 0; exit 1";

TEST(ProcessChannelTest, TheChildGetsTheChannelAsDescriptorThreeAndNothingElseOfOurs) {
    const auto pair = process::MakeSocketPair();
    ASSERT_TRUE(pair);
    // Both ends are close-on-exec here: only the one handed over reaches the child.
    auto child = process::StartWithChannel("/bin/sh", {}, {"-c", kChannelCheck, std::to_string(pair->first)},
                                           pair->second);
    process::CloseDescriptor(pair->second);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->Wait(5000), 0);
    char received[8] = {};
    EXPECT_EQ(::read(pair->first, received, sizeof received), 2);
    EXPECT_STREQ(received, "hi");
    process::CloseDescriptor(pair->first);
}

}  // namespace
