#pragma once
// The one thing the team frame reader needs of a connection: blocking reads of an exact byte count. The
// socket connection implements it; the fuzz target and the reader's tests feed it from memory.

#include <cstddef>
#include <span>
#include <stdexcept>

namespace screen {

// The peer closed the connection, or the bytes ran out, in the middle of a read.
class ConnectionClosedError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ByteReader {
  public:
    virtual ~ByteReader() = default;
    // Fills the whole span or throws (ConnectionClosedError when the peer is gone, another error otherwise).
    virtual void ReadExact(std::span<std::byte> bytes) = 0;
};

}  // namespace screen
