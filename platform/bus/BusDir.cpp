#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/bus/Bus.h"

namespace platform::bus {
namespace {

std::filesystem::path ChooseBusDir() {
    if (const char* override_dir = std::getenv("SELVARA_BUS_DIR"); override_dir != nullptr && *override_dir) {
        return override_dir;
    }
    if (const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
        runtime_dir != nullptr && runtime_dir[0] == '/') {
        return std::filesystem::path(runtime_dir) / "selvara";
    }
    return std::filesystem::path("/tmp") / ("selvara-" + std::to_string(::geteuid()));
}

// Another user could have put a folder or a link there first; only a real folder of ours with no access for
// anyone else will do.
void EnsurePrivateFolder(const std::filesystem::path& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        throw BusError("cannot create bus folder " + dir.string() + ": " + std::strerror(errno));
    }
    struct stat info {};
    if (::lstat(dir.c_str(), &info) != 0) {
        throw BusError("cannot inspect bus folder " + dir.string() + ": " + std::strerror(errno));
    }
    if (!S_ISDIR(info.st_mode)) {
        throw BusError("bus folder " + dir.string() + " is not a real folder");
    }
    if (info.st_uid != ::geteuid()) {
        throw BusError("bus folder " + dir.string() + " belongs to another user");
    }
    if ((info.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) {
        throw BusError("cannot make bus folder " + dir.string() + " private: " + std::strerror(errno));
    }
}

}  // namespace

std::filesystem::path BusDir() {
    static std::mutex mutex;
    static std::filesystem::path checked_dir;
    const std::filesystem::path dir = ChooseBusDir();
    std::lock_guard lock(mutex);
    if (dir != checked_dir) {
        EnsurePrivateFolder(dir);
        checked_dir = dir;
    }
    return dir;
}

}  // namespace platform::bus
