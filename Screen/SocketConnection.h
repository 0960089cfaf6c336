#pragma once
// One accepted TCP connection of the socket server: exact reads, big-endian 32-bit integers, a write buffer
// that leaves as one send, and a disconnect that wakes every blocked read and write. Held by shared pointers,
// so a writer that still holds one never writes to a freed connection; the descriptor closes with the last
// holder.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "Screen/ByteReader.h"

namespace screen {

// A socket call failed (other than the peer closing, see ConnectionClosedError).
class SocketError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class SocketConnection : public ByteReader {
  public:
    // Takes ownership of a connected stream socket.
    SocketConnection(int socket_fd, std::string peer_ip);
    ~SocketConnection() override;
    SocketConnection(const SocketConnection&) = delete;
    SocketConnection& operator=(const SocketConnection&) = delete;

    // The peer's IPv4 address in dotted text, as the socket reported it at accept.
    const std::string& PeerIp() const { return peer_ip_; }

    // True when bytes (or the end of the stream) can be read now or became readable within timeout_ms.
    bool WaitReadable(int timeout_ms);
    void ReadExact(std::span<std::byte> bytes) override;
    std::int32_t ReadInt32();

    // Writes go straight to the socket unless the write buffer is open, in which case they collect there
    // until FlushWriteBuffer sends them in one go. One writer at a time: callers serialise whole frames
    // themselves.
    void Write(std::span<const std::byte> bytes);
    void WriteInt32(std::int32_t value);
    // Sends the whole file; throws when it cannot be opened or read.
    void WriteFile(const std::filesystem::path& path);
    void OpenWriteBuffer();
    void FlushWriteBuffer();
    void CloseWriteBuffer();

    // False once Disconnect ran or the peer closed or failed the connection.
    bool Connected() const { return connected_.load(); }
    // Shuts both directions down; blocked reads and writes on other threads return at once. Safe to repeat.
    void Disconnect();

  private:
    void SendAll(std::span<const std::byte> bytes);

    const int socket_fd_;
    const std::string peer_ip_;
    std::atomic<bool> connected_ = true;
    bool write_buffer_open_ = false;
    std::vector<std::byte> write_buffer_;
};

using SocketConnectionPtr = std::shared_ptr<SocketConnection>;

}  // namespace screen
