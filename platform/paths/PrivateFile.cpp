#include "platform/paths/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/log/Log.h"

namespace platform::paths {
namespace {

bool MakeFolder(const std::string& folder, mode_t mode) {
    return mkdir(folder.c_str(), mode) == 0 || errno == EEXIST;
}

}  // namespace

std::optional<std::string> UserConfigDirFrom(const char* xdg_config_home, const char* home) {
    std::string base;
    if (xdg_config_home && xdg_config_home[0] == '/') {
        base = xdg_config_home;
    } else if (home && home[0] == '/') {
        base = std::string(home) + "/.config";
        if (!MakeFolder(base, 0700)) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    const std::string folder = base + "/selvara";
    struct stat st {};
    if (!MakeFolder(folder, 0700) || lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != geteuid()) {
        log::Writef(log::Level::Error, "%s is not a settings folder of ours", folder.c_str());
        return std::nullopt;
    }
    return folder;
}

std::optional<std::string> UserConfigDir() {
    return UserConfigDirFrom(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

PrivateRead ReadPrivateFile(const std::string& path, std::string& content) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? PrivateRead::Missing : PrivateRead::Refused;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        close(fd);
        return PrivateRead::Refused;
    }
    content.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            close(fd);
            return PrivateRead::Refused;
        }
        if (n == 0) {
            break;
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return PrivateRead::Ok;
}

bool WritePrivateFile(const std::string& path, const std::string& content) {
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());  // 0600
    if (fd < 0) {
        return false;
    }
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    const bool written = done == content.size() && fsync(fd) == 0;
    if (close(fd) != 0 || !written || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace platform::paths
