#pragma once
// A small thread-per-connection TCP server: a listening IPv4 socket, one accept thread, and one thread per
// connection that raises the connect event, then the execute event again and again while the connection
// lasts (an execute step waits on the socket with AwaitInput, so an idle connection costs nothing), the exception event when a step throws, and the disconnect event at the end. Deactivate closes the
// listener, shuts every connection down and joins every thread before it returns.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Screen/SocketConnection.h"

namespace screen {

struct SocketServerEvents {
    std::function<void(const SocketConnectionPtr&)> on_connect;
    // One step of the connection's work; called again at once while the connection lasts.
    std::function<void(const SocketConnectionPtr&)> on_execute;
    std::function<void(const SocketConnectionPtr&)> on_disconnect;
    // A step threw; the connection is closed after this returns.
    std::function<void(const SocketConnectionPtr&, std::exception_ptr)> on_exception;
};

class SocketServer {
  public:
    explicit SocketServer(SocketServerEvents events);
    ~SocketServer();
    SocketServer(const SocketServer&) = delete;
    SocketServer& operator=(const SocketServer&) = delete;

    // Take effect at the next activation. Port 0 picks a free port (see BoundPort).
    void SetDefaultPort(std::uint16_t port) { default_port_ = port; }
    std::uint16_t DefaultPort() const { return default_port_; }
    // Dotted IPv4 text; the empty default listens on every local address.
    void SetBindAddress(std::string address) { bind_address_ = std::move(address); }
    // Set while inactive; for the connections accepted from then on.
    void SetConnectionLimits(SocketConnectionLimits limits) { limits_ = limits; }

    // Throws SocketError when the port cannot be bound. Activating an active server does nothing.
    void Activate();
    void Deactivate();
    bool Active() const { return active_.load(); }
    // The port the listener is bound to while active, else 0.
    std::uint16_t BoundPort() const { return bound_port_.load(); }
    // Connections whose threads have not finished yet.
    std::size_t ConnectionCount() const;

  private:
    struct ConnectionThread {
        SocketConnectionPtr connection;
        std::thread thread;
        std::atomic<bool> finished = false;
    };

    void AcceptLoop();
    void RunConnection(ConnectionThread& entry);
    void JoinFinishedConnections();

    const SocketServerEvents events_;
    std::uint16_t default_port_ = 0;
    std::string bind_address_;
    SocketConnectionLimits limits_;

    std::mutex lifecycle_mutex_;  // serialises Activate and Deactivate
    std::atomic<bool> active_ = false;
    std::atomic<bool> stopping_ = false;
    std::atomic<std::uint16_t> bound_port_ = 0;
    int listen_fd_ = -1;
    int wake_read_fd_ = -1;
    int wake_write_fd_ = -1;
    std::thread accept_thread_;

    mutable std::mutex connections_mutex_;
    std::list<ConnectionThread> connections_;
};

}  // namespace screen
