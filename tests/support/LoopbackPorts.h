#pragma once
// TCP ports on 127.0.0.1 for tests of network peers.

namespace suite_test {

// A port nobody listens on right now, for a peer the test starts next (it may be taken meanwhile).
int FreeLoopbackPort();

// A port bound to 127.0.0.1 while the object lives: closed (bound, never listening, so every connection is
// refused; a merely free port could be handed out as the source port of a connection to itself, which would
// then succeed) or busy (listening, nobody accepting, so nobody else can listen on it).
class LoopbackPort {
  public:
    enum class Kind { Closed, Busy };
    explicit LoopbackPort(Kind kind);
    ~LoopbackPort();
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    // 0 when no port could be bound.
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// A port that refuses every connection.
class ClosedLoopbackPort : public LoopbackPort {
  public:
    ClosedLoopbackPort() : LoopbackPort(Kind::Closed) {}
};

// A port another server already listens on.
class BusyLoopbackPort : public LoopbackPort {
  public:
    BusyLoopbackPort() : LoopbackPort(Kind::Busy) {}
};

}  // namespace suite_test
