#pragma once
// Bytes waiting for a peer's socket to take them. Writing never blocks the thread: what the socket cannot
// take now stays here until it is writable again.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::bus {

class OutQueue {
  public:
    using Clock = std::chrono::steady_clock;
    enum class Result { Sent, Waiting, Failed };

    // Queues bytes behind what waits already and writes what the socket takes now.
    Result Send(int fd, std::span<const std::uint8_t> bytes);
    // Writes what the socket takes of what waits.
    Result Flush(int fd);

    bool IsEmpty() const { return offset_ == bytes_.size(); }
    std::size_t Size() const { return bytes_.size() - offset_; }
    // When the socket last took bytes, or when bytes began to wait.
    Clock::time_point LastProgress() const { return last_progress_; }

  private:
    std::vector<std::uint8_t> bytes_;
    std::size_t offset_ = 0;
    Clock::time_point last_progress_;
};

}  // namespace platform::bus
