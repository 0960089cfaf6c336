#include "platform/bus/OutQueue.h"

#include <sys/socket.h>

#include <cerrno>

namespace platform::bus {
namespace {

// A queue this large is given back to the allocator once empty; smaller ones keep their room.
constexpr std::size_t kKeptCapacityBytes = 64 * 1024;

// Writes bytes until the socket takes no more; false when the peer is gone.
bool WriteSome(int fd, std::span<const std::uint8_t> bytes, std::size_t& written) {
    while (written < bytes.size()) {
        const ssize_t sent = ::send(fd, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            written += static_cast<std::size_t>(sent);
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else {
            return sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
    return true;
}

}  // namespace

OutQueue::Result OutQueue::Send(int fd, std::span<const std::uint8_t> bytes) {
    if (!IsEmpty()) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return Flush(fd);
    }
    std::size_t written = 0;
    if (!WriteSome(fd, bytes, written)) {
        return Result::Failed;
    }
    if (written == bytes.size()) {
        return Result::Sent;
    }
    bytes_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(written), bytes.end());
    offset_ = 0;
    last_progress_ = Clock::now();
    return Result::Waiting;
}

OutQueue::Result OutQueue::Flush(int fd) {
    const std::size_t before = offset_;
    if (!WriteSome(fd, bytes_, offset_)) {
        return Result::Failed;
    }
    if (offset_ != before) {
        last_progress_ = Clock::now();
    }
    if (!IsEmpty()) {
        // Written bytes leave once they are a good part of the queue, not on every write.
        if (offset_ > bytes_.size() / 2) {
            bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset_));
            offset_ = 0;
        }
        return Result::Waiting;
    }
    if (bytes_.capacity() > kKeptCapacityBytes) {
        std::vector<std::uint8_t>().swap(bytes_);
    }
    bytes_.clear();
    offset_ = 0;
    return Result::Sent;
}

}  // namespace platform::bus
