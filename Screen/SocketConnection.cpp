#include "Screen/SocketConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/log/Log.h"

namespace screen {
namespace {

constexpr std::size_t kFileChunkBytes = 64 * 1024;

std::string ErrnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

int NewWakeFd() {
    const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) {
        throw SocketError(ErrnoText("eventfd"));
    }
    return fd;
}

}  // namespace

SocketConnection::OutputPart::OutputPart(OutputPart&& other) noexcept
    : bytes(std::move(other.bytes)),
      offset(other.offset),
      file_fd(std::exchange(other.file_fd, -1)),
      file_left(other.file_left) {}

SocketConnection::OutputPart& SocketConnection::OutputPart::operator=(OutputPart&& other) noexcept {
    if (this != &other) {
        if (file_fd >= 0) {
            ::close(file_fd);
        }
        bytes = std::move(other.bytes);
        offset = other.offset;
        file_fd = std::exchange(other.file_fd, -1);
        file_left = other.file_left;
    }
    return *this;
}

SocketConnection::OutputPart::~OutputPart() {
    if (file_fd >= 0) {
        ::close(file_fd);
    }
}

SocketConnection::SocketConnection(int socket_fd, std::string peer_ip, SocketConnectionLimits limits)
    : socket_fd_(socket_fd), wake_fd_(NewWakeFd()), peer_ip_(std::move(peer_ip)), limits_(limits) {}

SocketConnection::~SocketConnection() {
    ::close(socket_fd_);
    ::close(wake_fd_);
}

bool SocketConnection::AwaitInput() {
    reader_thread_ = std::this_thread::get_id();
    for (;;) {
        if (!connected_) {
            return false;
        }
        TakeQueued();
        if (!SendQueued()) {
            return false;
        }
        short ready = 0;
        if (!Wait(POLLIN, ready)) {
            return false;
        }
        // A hang-up or error counts as input: the read that follows reports it.
        if ((ready & (POLLIN | POLLHUP | POLLERR)) != 0) {
            return true;
        }
    }
}

void SocketConnection::DrainOutput() {
    for (;;) {
        TakeQueued();
        short ready = 0;
        if (!connected_ || !SendQueued() || sending_.empty() || !Wait(0, ready)) {
            return;
        }
    }
}

bool SocketConnection::Wait(short events, short& ready) {
    int timeout_ms = -1;  // nothing to send: wait for the events or a wake-up alone
    if (!sending_.empty()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(last_progress_ + limits_.stall_timeout -
                                                                       Clock::now());
        if (left.count() <= 0) {
            platform::log::Writef(platform::log::Level::Warning, "peer %s read nothing for %lld ms: disconnected",
                                  peer_ip_.c_str(), static_cast<long long>(limits_.stall_timeout.count()));
            Disconnect();
            return false;
        }
        timeout_ms = static_cast<int>(std::min<long long>(left.count(), 60'000));
        events = static_cast<short>(events | POLLOUT);
    }
    pollfd watched[2] = {{socket_fd_, events, 0}, {wake_fd_, POLLIN, 0}};
    while (::poll(watched, 2, timeout_ms) < 0) {
        if (errno != EINTR) {
            throw SocketError(ErrnoText("poll"));
        }
    }
    if ((watched[1].revents & POLLIN) != 0) {
        DrainWake();
    }
    ready = watched[0].revents;
    return connected_.load();
}

void SocketConnection::ReadExact(std::span<std::byte> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::recv(socket_fd_, bytes.data() + done, bytes.size() - done, MSG_DONTWAIT);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!AwaitInput()) {
                throw ConnectionClosedError("connection ended");
            }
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

bool SocketConnection::QueueFrame(OutgoingFrame frame) {
    if (!connected_) {
        return false;
    }
    std::vector<OutputPart> parts;
    parts.reserve(1 + frame.files.size());
    const std::size_t size = frame.bytes.size();
    parts.emplace_back().bytes = std::move(frame.bytes);
    for (const std::filesystem::path& file : frame.files) {
        OutputPart& part = parts.emplace_back();
        part.file_fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        if (part.file_fd < 0 || ::fstat(part.file_fd, &status) != 0) {
            throw SocketError("cannot open " + file.string() + " for sending");
        }
        part.file_left = static_cast<std::uintmax_t>(status.st_size);
    }

    bool wake = false;
    {
        const std::lock_guard guard(queue_mutex_);
        if (!connected_) {
            return false;
        }
        if (queued_bytes_ + size > limits_.max_queued_bytes) {
            wake = false;
        } else {
            wake = queued_.empty();
            for (OutputPart& part : parts) {
                queued_.push_back(std::move(part));
            }
            queued_bytes_ += size;
            parts.clear();
        }
    }
    if (!parts.empty()) {
        platform::log::Writef(platform::log::Level::Warning,
                              "peer %s has more than %zu bytes of output queued: disconnected", peer_ip_.c_str(),
                              limits_.max_queued_bytes);
        Disconnect();
        return false;
    }
    // The reader thread sends what it queued itself as soon as it waits again.
    if (wake && reader_thread_.load() != std::this_thread::get_id()) {
        Wake();
    }
    return true;
}

void SocketConnection::Disconnect() {
    connected_ = false;
    ::shutdown(socket_fd_, SHUT_RDWR);
    Wake();
}

void SocketConnection::TakeQueued() {
    const std::lock_guard guard(queue_mutex_);
    if (queued_.empty()) {
        return;
    }
    if (sending_.empty()) {
        last_progress_ = Clock::now();  // the stall clock starts with the first byte waiting
    }
    std::move(queued_.begin(), queued_.end(), std::back_inserter(sending_));
    queued_.clear();
}

bool SocketConnection::SendQueued() {
    while (!sending_.empty()) {
        OutputPart& part = sending_.front();
        if (part.offset == part.bytes.size()) {
            if (part.file_fd < 0 || part.file_left == 0) {
                sending_.pop_front();
                continue;
            }
            if (!ReadFileChunk(part)) {
                return false;
            }
        }
        const ssize_t sent = ::send(socket_fd_, part.bytes.data() + part.offset, part.bytes.size() - part.offset,
                                    MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            part.offset += static_cast<std::size_t>(sent);
            if (part.file_fd < 0) {
                queued_bytes_ -= static_cast<std::size_t>(sent);
            }
            last_progress_ = Clock::now();
            continue;
        }
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        }
        Fail(ErrnoText("send"));
        return false;
    }
    return true;
}

bool SocketConnection::ReadFileChunk(OutputPart& part) {
    part.bytes.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(part.file_left, kFileChunkBytes)));
    part.offset = 0;
    std::size_t filled = 0;
    while (filled < part.bytes.size()) {
        const ssize_t got = ::read(part.file_fd, part.bytes.data() + filled, part.bytes.size() - filled);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // The frame's length is already out: a file that shrank cannot be completed.
        Fail(got == 0 ? std::string("a file ended before its announced length") : ErrnoText("read"));
        return false;
    }
    part.file_left -= filled;
    return true;
}

void SocketConnection::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wake_fd_, &one, sizeof one);
}

void SocketConnection::DrainWake() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t ignored = ::read(wake_fd_, &count, sizeof count);
}

void SocketConnection::Fail(const std::string& why) {
    platform::log::Writef(platform::log::Level::Debug, "peer %s: %s", peer_ip_.c_str(), why.c_str());
    connected_ = false;
    ::shutdown(socket_fd_, SHUT_RDWR);
}

}  // namespace screen
