#include "Screen/SocketConnection.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace screen {
namespace {

std::string ErrnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

SocketConnection::SocketConnection(int socket_fd, std::string peer_ip)
    : socket_fd_(socket_fd), peer_ip_(std::move(peer_ip)) {}

SocketConnection::~SocketConnection() {
    ::close(socket_fd_);
}

bool SocketConnection::WaitReadable(int timeout_ms) {
    pollfd entry{socket_fd_, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, timeout_ms);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        throw SocketError(ErrnoText("poll"));
    }
    // A hang-up or error counts as readable: the read that follows reports it.
    return ready > 0;
}

void SocketConnection::ReadExact(std::span<std::byte> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::recv(socket_fd_, bytes.data() + done, bytes.size() - done, 0);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        connected_ = false;
        if (got == 0) {
            throw ConnectionClosedError("connection closed by the peer");
        }
        throw SocketError(ErrnoText("recv"));
    }
}

std::int32_t SocketConnection::ReadInt32() {
    std::uint32_t network = 0;
    ReadExact(std::as_writable_bytes(std::span(&network, 1)));
    return static_cast<std::int32_t>(ntohl(network));
}

void SocketConnection::Write(std::span<const std::byte> bytes) {
    if (write_buffer_open_) {
        write_buffer_.insert(write_buffer_.end(), bytes.begin(), bytes.end());
        return;
    }
    SendAll(bytes);
}

void SocketConnection::WriteInt32(std::int32_t value) {
    const std::uint32_t network = htonl(static_cast<std::uint32_t>(value));
    Write(std::as_bytes(std::span(&network, 1)));
}

void SocketConnection::WriteFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw SocketError("cannot open " + path.string() + " for sending");
    }
    std::array<char, 64 * 1024> chunk{};
    while (file) {
        file.read(chunk.data(), chunk.size());
        const std::streamsize got = file.gcount();
        if (got > 0) {
            Write(std::as_bytes(std::span(chunk.data(), static_cast<std::size_t>(got))));
        }
    }
    if (file.bad()) {
        throw SocketError("cannot read " + path.string() + " for sending");
    }
}

void SocketConnection::OpenWriteBuffer() {
    write_buffer_open_ = true;
    write_buffer_.clear();
}

void SocketConnection::FlushWriteBuffer() {
    if (!write_buffer_.empty()) {
        std::vector<std::byte> pending;
        pending.swap(write_buffer_);
        SendAll(pending);
    }
}

void SocketConnection::CloseWriteBuffer() {
    write_buffer_open_ = false;
    write_buffer_.clear();
}

void SocketConnection::Disconnect() {
    connected_ = false;
    ::shutdown(socket_fd_, SHUT_RDWR);
}

void SocketConnection::SendAll(std::span<const std::byte> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::send(socket_fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent >= 0) {
            done += static_cast<std::size_t>(sent);
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        connected_ = false;
        throw SocketError(ErrnoText("send"));
    }
}

}  // namespace screen
