#include "platform/bus/Socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/log/Log.h"

namespace platform::bus {
namespace {

// As many waiting connections as the system allows: a burst of them must not be refused.
constexpr int kListenBacklog = SOMAXCONN;

bool FillAddress(const std::filesystem::path& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.size() >= sizeof(address.sun_path)) {
        platform::log::Writef(platform::log::Level::Error, "bus socket path too long: %s", text.c_str());
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// A fresh non-blocking socket and the address of path.
std::optional<UniqueFd> SocketFor(const std::filesystem::path& path, sockaddr_un& address) {
    if (!FillAddress(path, address)) {
        return std::nullopt;
    }
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.IsValid()) {
        return std::nullopt;
    }
    return fd;
}

}  // namespace

bool PeerIsOurUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return false;
    }
    return credentials.uid == ::geteuid();
}

std::optional<UniqueFd> ListenAt(const std::filesystem::path& path) {
    sockaddr_un address{};
    std::optional<UniqueFd> fd = SocketFor(path, address);
    if (!fd) {
        return std::nullopt;
    }
    ::unlink(path.c_str());
    if (::bind(fd->Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(fd->Get(), kListenBacklog) != 0) {
        return std::nullopt;
    }
    return fd;
}

std::optional<UniqueFd> ConnectTo(const std::filesystem::path& path) {
    sockaddr_un address{};
    std::optional<UniqueFd> fd = SocketFor(path, address);
    if (!fd) {
        return std::nullopt;
    }
    if (::connect(fd->Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        return std::nullopt;
    }
    if (!PeerIsOurUser(fd->Get())) {
        platform::log::Writef(platform::log::Level::Warning, "bus endpoint %s belongs to another user",
                              path.c_str());
        return std::nullopt;
    }
    return fd;
}

}  // namespace platform::bus
