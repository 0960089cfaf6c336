#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <utility>

#include "platform/bus/Bus.h"
#include "platform/log/Log.h"

namespace platform::bus {
namespace {

// Any name becomes one safe file name: letters, digits, '_' and '-' stay, everything else is %XX.
std::string LockFileName(std::string_view name) {
    std::string file = "mutex-";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '_' || byte == '-') {
            file += c;
        } else {
            std::array<char, 4> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "%%%02X", byte);
            file += escaped.data();
        }
    }
    return file + ".lock";
}

// The kernel's table of file locks names each locked file as "MAJOR:MINOR:INODE" (hexadecimal device).
bool FlockListed(const struct stat& file) {
    std::ifstream table("/proc/locks");
    if (!table) {
        return false;
    }
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(file.st_dev), minor(file.st_dev),
                  static_cast<unsigned long long>(file.st_ino));
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, id;
        if ((fields >> number >> kind) && kind == "FLOCK" && (fields >> mode >> access >> pid >> id) &&
            id == wanted) {
            return true;
        }
    }
    return false;
}

}  // namespace

NamedMutex::~NamedMutex() {
    Release();
}

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : state_(std::exchange(other.state_, MutexState::Failed)), lock_fd_(std::exchange(other.lock_fd_, -1)) {}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
    if (this != &other) {
        Release();
        state_ = std::exchange(other.state_, MutexState::Failed);
        lock_fd_ = std::exchange(other.lock_fd_, -1);
    }
    return *this;
}

void NamedMutex::Release() {
    // The lock file stays: removing it would let two holders lock two different files of one name.
    if (lock_fd_ >= 0) {
        ::close(std::exchange(lock_fd_, -1));
        state_ = MutexState::Failed;
    }
}

NamedMutex CreateMutex(std::string_view name) {
    std::filesystem::path path;
    try {
        path = BusDir() / LockFileName(name);
    } catch (const BusError& error) {
        platform::log::Error(error.what());
        return NamedMutex(MutexState::Failed, -1);
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        platform::log::Writef(platform::log::Level::Error, "cannot open mutex %s: %s", path.c_str(),
                              std::strerror(errno));
        return NamedMutex(MutexState::Failed, -1);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool is_held_elsewhere = errno == EWOULDBLOCK;
        ::close(fd);
        return NamedMutex(is_held_elsewhere ? MutexState::AlreadyExists : MutexState::Failed, -1);
    }
    return NamedMutex(MutexState::Held, fd);
}

bool MutexExists(std::string_view name) {
    std::filesystem::path path;
    try {
        path = BusDir() / LockFileName(name);
    } catch (const BusError& error) {
        platform::log::Error(error.what());
        return false;
    }
    struct stat file {};
    if (::lstat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) {
        return false;
    }
    return FlockListed(file);
}

}  // namespace platform::bus
