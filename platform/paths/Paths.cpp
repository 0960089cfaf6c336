#include "platform/paths/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/log/Log.h"

namespace platform::paths {

namespace {

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder we may keep private files in: a real folder (lstat, so never through a link), ours, and
// closed to others.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return false;
    }
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

std::string ProgramFile() {
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) {
        return {};
    }
    return std::string(buffer.data(), static_cast<size_t>(length));
}

std::optional<std::string> UserTempDirFrom(const char* tmpdir, const std::string& base) {
    if (tmpdir != nullptr && tmpdir[0] != '\0') {
        std::string folder = WithoutTrailingSlashes(tmpdir);
        if (IsFolder(folder)) {
            return folder;
        }
        log::Writef(log::Level::Warning, "TMPDIR %s is no folder; using the private one", tmpdir);
    }
    const std::string folder = WithoutTrailingSlashes(base) + "/selvara-" + std::to_string(geteuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        log::Writef(log::Level::Error, "cannot create the temporary folder %s", folder.c_str());
        return std::nullopt;
    }
    if (!IsPrivateFolder(folder)) {
        log::Writef(log::Level::Error, "%s is not a private folder of ours", folder.c_str());
        return std::nullopt;
    }
    return folder;
}

std::optional<std::string> UserTempDir() {
    return UserTempDirFrom(std::getenv("TMPDIR"), "/tmp");
}

}  // namespace platform::paths
