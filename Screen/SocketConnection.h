#pragma once
// One accepted TCP connection of the socket server. The connection's own thread reads exact byte counts and,
// while it waits for input, writes out what other threads queued: any thread may queue whole frames, none
// ever waits on the socket for it. A peer whose queued output makes no progress for the stall time, or grows
// beyond the queue bound, is disconnected as if it had closed. Held by shared pointers, so a thread that
// still holds one never queues to a freed connection; the descriptor closes with the last holder.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Screen/ByteReader.h"

namespace screen {

// A socket call failed (other than the peer closing, see ConnectionClosedError).
class SocketError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One frame to send: its bytes, then each file whole in list order. A frame leaves back to back, never split
// by another.
struct OutgoingFrame {
    std::vector<std::byte> bytes;
    std::vector<std::filesystem::path> files;
};

struct SocketConnectionLimits {
    // Queued output that makes no progress this long ends the connection.
    std::chrono::milliseconds stall_timeout{10000};
    // Queued output beyond this many bytes in memory ends the connection (files are read as they go out).
    std::size_t max_queued_bytes = 16U * 1024U * 1024U;
};

class SocketConnection : public ByteReader {
  public:
    // Takes ownership of a connected stream socket.
    SocketConnection(int socket_fd, std::string peer_ip, SocketConnectionLimits limits = {});
    ~SocketConnection() override;
    SocketConnection(const SocketConnection&) = delete;
    SocketConnection& operator=(const SocketConnection&) = delete;

    // The peer's IPv4 address in dotted text, as the socket reported it at accept.
    const std::string& PeerIp() const { return peer_ip_; }

    // The reading side, for the connection's own thread only. AwaitInput blocks until bytes (or the end of the
    // stream) can be read, writing queued output meanwhile; false once the connection has ended.
    bool AwaitInput();
    // Writes everything queued so far, waiting for the peer to take it (within the stall time); for a reply
    // that must leave before the connection is closed.
    void DrainOutput();
    void ReadExact(std::span<std::byte> bytes) override;
    std::int32_t ReadInt32();

    // Any thread: queues the frame behind those queued before and returns at once. The files are opened now,
    // so one removed later still goes out; throws SocketError when one cannot be opened. False when the
    // connection has ended, or ends now because the queue bound is exceeded.
    bool QueueFrame(OutgoingFrame frame);

    // False once Disconnect ran or the peer closed or failed the connection.
    bool Connected() const { return connected_.load(); }
    // Shuts both directions down; a waiting reader returns at once. Safe to repeat.
    void Disconnect();

  private:
    using Clock = std::chrono::steady_clock;
    // A part of the output: bytes from `offset` on, or the rest of an open file.
    struct OutputPart {
        std::vector<std::byte> bytes;
        std::size_t offset = 0;
        int file_fd = -1;
        std::uintmax_t file_left = 0;
        OutputPart() = default;
        OutputPart(OutputPart&& other) noexcept;
        OutputPart& operator=(OutputPart&& other) noexcept;
        ~OutputPart();
    };

    // Moves what other threads queued behind the parts being sent.
    void TakeQueued();
    // Sends until the socket would block or nothing is left; false when the connection failed.
    bool SendQueued();
    // Waits until the socket is ready for the given events or a wake-up comes; false when the connection
    // ended meanwhile or its output stalled for too long.
    bool Wait(short events, short& ready);
    // Refills a file part's bytes with its next chunk; false when the file ended early or failed.
    bool ReadFileChunk(OutputPart& part);
    void Wake();
    void DrainWake();
    void Fail(const std::string& why);

    const int socket_fd_;
    const int wake_fd_;
    const std::string peer_ip_;
    const SocketConnectionLimits limits_;
    std::atomic<bool> connected_ = true;
    std::atomic<std::thread::id> reader_thread_{};

    std::mutex queue_mutex_;
    std::deque<OutputPart> queued_;           // under queue_mutex_
    std::atomic<std::size_t> queued_bytes_ = 0;  // bytes in memory in queued_ and sending_

    // The reader thread's own.
    std::deque<OutputPart> sending_;
    Clock::time_point last_progress_{};
};

using SocketConnectionPtr = std::shared_ptr<SocketConnection>;

}  // namespace screen
