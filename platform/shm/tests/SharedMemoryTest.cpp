#include "platform/shm/SharedMemory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>

namespace platform::shm {
namespace {

std::string UniqueName() {
    return "/selvara-shm-test-" + std::to_string(std::random_device{}());
}

bool NameExists(const std::string& name) {
    const int fd = shm_open(name.c_str(), O_RDONLY, 0);
    if (fd >= 0) {
        close(fd);
    }
    return fd >= 0;
}

TEST(SharedMemoryTest, AnotherOpenerSeesTheValuesAndTheNameGoesWithTheObject) {
    const std::string name = UniqueName();
    {
        auto memory = SharedMemory::Create(name, 8);
        ASSERT_NE(memory, nullptr);
        static_cast<std::int32_t*>(memory->data())[0] = 1920;
        static_cast<std::int32_t*>(memory->data())[1] = 1080;

        const int fd = shm_open(name.c_str(), O_RDONLY, 0);
        ASSERT_GE(fd, 0);
        struct stat info {};
        ASSERT_EQ(fstat(fd, &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        void* view = mmap(nullptr, 8, PROT_READ, MAP_SHARED, fd, 0);
        close(fd);
        ASSERT_NE(view, MAP_FAILED);
        EXPECT_EQ(static_cast<const std::int32_t*>(view)[0], 1920);
        EXPECT_EQ(static_cast<const std::int32_t*>(view)[1], 1080);
        munmap(view, 8);
    }
    EXPECT_FALSE(NameExists(name));
}

TEST(SharedMemoryTest, ANameOpenToOthersOrOfAnotherUserIsRefused) {
    const std::string name = UniqueName();
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fchmod(fd, 0666), 0);
    EXPECT_EQ(SharedMemory::Create(name, 8), nullptr);
    if (geteuid() == 0) {
        ASSERT_EQ(fchmod(fd, 0600), 0);
        ASSERT_EQ(fchown(fd, 65534, 65534), 0);
        EXPECT_EQ(SharedMemory::Create(name, 8), nullptr);
    }
    close(fd);
    EXPECT_TRUE(NameExists(name));  // not ours to remove
    shm_unlink(name.c_str());
}

}  // namespace
}  // namespace platform::shm
