// The real NvVMonitorApp under a pseudo-terminal, with the fake device backend. Diagnostics share the
// terminal, so the cases that compare the whole output turn them off.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

#include "PtyProcess.h"
#include "vmonitor/DeviceProgram.h"

namespace vmonitor {
namespace {

constexpr const char* kPrompt = "Press 'x' to exit and destory the software device\n";

bool SharedSizeExists() {
    const int fd = shm_open(kSharedSizeName, O_RDONLY, 0);
    if (fd >= 0) {
        close(fd);
    }
    return fd >= 0;
}

TEST(DeviceProgramPtyTest, RunsUntilXWithTheSharedSizeReadableByOthers) {
    PtyProcess app(NVVMONITORAPP, {"SELVARA_VDISPLAY=fake"});
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(app.WaitFor(kPrompt)) << app.output();

    const int fd = shm_open(kSharedSizeName, O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    void* view = mmap(nullptr, kSharedSizeBytes, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    ASSERT_NE(view, MAP_FAILED);
    EXPECT_EQ(static_cast<const std::int32_t*>(view)[0], 1920);
    EXPECT_EQ(static_cast<const std::int32_t*>(view)[1], 1080);
    munmap(view, kSharedSizeBytes);

    app.Type("ab");
    EXPECT_FALSE(app.WaitFor("ab", std::chrono::milliseconds(200)));  // no echo, still running
    app.Type("x");
    const int status = app.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(
        app.output(),
        "Waiting for device to be created....\nDevice created\n\nPress 'x' to exit and destory the software "
        "device\n");
    EXPECT_FALSE(SharedSizeExists());
}

TEST(DeviceProgramPtyTest, TermEndsByTheSignalAfterTheCleanUp) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        PtyProcess app(NVVMONITORAPP, {"SELVARA_VDISPLAY=fake"});
        ASSERT_TRUE(app.WaitFor(kPrompt)) << app.output();
        ASSERT_TRUE(SharedSizeExists());
        kill(app.pid(), signal);
        const int status = app.Wait();
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_FALSE(SharedSizeExists());
    }
}

TEST(DeviceProgramPtyTest, AFailedCreationLeavesNoName) {
    // The X11 backend without an X server cannot add the monitor: creation fails at once.
    PtyProcess app(NVVMONITORAPP, {"SELVARA_VDISPLAY=x11", "DISPLAY=:nonexistent", "SELVARA_LOG=off"});
    const int status = app.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(app.output(), "SwDeviceCreate failed with 0x80070032\n");
    EXPECT_FALSE(SharedSizeExists());
}

TEST(DeviceProgramPtyTest, ANameHeldByAnotherUserGives255) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to make a name of another user";
    }
    const int fd = shm_open(kSharedSizeName, O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fchown(fd, 65534, 65534), 0);
    close(fd);
    PtyProcess app(NVVMONITORAPP, {"SELVARA_VDISPLAY=fake", "SELVARA_LOG=off"});
    const int status = app.Wait();
    shm_unlink(kSharedSizeName);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_EQ(app.output(), "");
}

}  // namespace
}  // namespace vmonitor
