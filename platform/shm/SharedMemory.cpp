#include "platform/shm/SharedMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/log/Log.h"

namespace platform::shm {

namespace {

void Warn(const std::string& name, const std::string& what) {
    log::Warning("shared memory " + name + ": " + what);
}

}  // namespace

SharedMemory::~SharedMemory() {
    munmap(data_, size_);
    shm_unlink(name_.c_str());
}

std::unique_ptr<SharedMemory> SharedMemory::Create(const std::string& name, std::size_t size) {
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        Warn(name, std::strerror(errno));
        return nullptr;
    }
    struct stat info {};
    const bool ours = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
                      (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    if (!ours) {
        Warn(name, "held by another user or open to others");
        close(fd);
        return nullptr;
    }
    if (static_cast<std::size_t>(info.st_size) < size && ftruncate(fd, static_cast<off_t>(size)) != 0) {
        Warn(name, std::strerror(errno));
        close(fd);
        return nullptr;
    }
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (data == MAP_FAILED) {
        Warn(name, std::strerror(errno));
        shm_unlink(name.c_str());
        return nullptr;
    }
    return std::unique_ptr<SharedMemory>(new SharedMemory(name, data, size));
}

}  // namespace platform::shm
