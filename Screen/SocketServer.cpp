#include "Screen/SocketServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "platform/log/Log.h"

namespace screen {
namespace {

std::string ErrnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

std::string PeerAddressText(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) == nullptr) {
        return {};
    }
    return text;
}

void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

SocketServer::SocketServer(SocketServerEvents events) : events_(std::move(events)) {}

SocketServer::~SocketServer() {
    Deactivate();
}

void SocketServer::Activate() {
    const std::lock_guard lifecycle(lifecycle_mutex_);
    if (active_) {
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(default_port_);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!bind_address_.empty() && ::inet_pton(AF_INET, bind_address_.c_str(), &address.sin_addr) != 1) {
        throw SocketError("not an IPv4 address: " + bind_address_);
    }

    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) {
        throw SocketError(ErrnoText("socket"));
    }
    const int reuse = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    int pipe_fds[2] = {-1, -1};
    if (::bind(listen_fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listen_fd_, SOMAXCONN) != 0 || ::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        const std::string error = ErrnoText("listen");
        CloseIfOpen(listen_fd_);
        throw SocketError(error);
    }
    wake_read_fd_ = pipe_fds[0];
    wake_write_fd_ = pipe_fds[1];

    sockaddr_in bound{};
    socklen_t bound_size = sizeof bound;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&bound), &bound_size);
    bound_port_ = ntohs(bound.sin_port);

    stopping_ = false;
    active_ = true;
    accept_thread_ = std::thread([this] { AcceptLoop(); });
}

void SocketServer::Deactivate() {
    const std::lock_guard lifecycle(lifecycle_mutex_);
    if (!active_) {
        return;
    }
    stopping_ = true;
    const char wake = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wake_write_fd_, &wake, 1);
    accept_thread_.join();
    CloseIfOpen(listen_fd_);
    CloseIfOpen(wake_read_fd_);
    CloseIfOpen(wake_write_fd_);

    // No new connection can appear now; wake every connection thread and wait for all of them.
    std::list<ConnectionThread> stopping;
    {
        const std::lock_guard guard(connections_mutex_);
        for (ConnectionThread& entry : connections_) {
            if (entry.connection) {
                entry.connection->Disconnect();
            }
        }
        stopping.splice(stopping.end(), connections_);
    }
    for (ConnectionThread& entry : stopping) {
        entry.thread.join();
    }
    bound_port_ = 0;
    active_ = false;
}

std::size_t SocketServer::ConnectionCount() const {
    const std::lock_guard guard(connections_mutex_);
    std::size_t running = 0;
    for (const ConnectionThread& entry : connections_) {
        if (!entry.finished) {
            ++running;
        }
    }
    return running;
}

void SocketServer::AcceptLoop() {
    while (!stopping_) {
        pollfd watched[2] = {{listen_fd_, POLLIN, 0}, {wake_read_fd_, POLLIN, 0}};
        const int ready = ::poll(watched, 2, -1);
        if (ready < 0) {
            if (errno != EINTR) {
                platform::log::Error(ErrnoText("team server poll"));
                return;
            }
            continue;
        }
        if (stopping_ || (watched[1].revents & POLLIN) != 0) {
            return;
        }
        sockaddr_in peer{};
        socklen_t peer_size = sizeof peer;
        const int fd = ::accept4(listen_fd_, reinterpret_cast<sockaddr*>(&peer), &peer_size, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors or memory: back off instead of spinning on the pending connection.
                platform::log::Warning(ErrnoText("team server accept"));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            continue;
        }
        // Frames are written whole; sending them at once keeps the round trip short.
        const int no_delay = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &no_delay, sizeof no_delay);

        JoinFinishedConnections();
        SocketConnectionPtr connection;
        try {
            connection = std::make_shared<SocketConnection>(fd, PeerAddressText(peer), limits_);
        } catch (const std::exception& error) {
            // Out of descriptors for its wake-up: refuse this connection and keep serving the others.
            platform::log::Writef(platform::log::Level::Warning, "team server: connection refused: %s",
                                  error.what());
            ::close(fd);
            continue;
        }
        const std::lock_guard guard(connections_mutex_);
        ConnectionThread& entry = connections_.emplace_back();
        entry.connection = std::move(connection);
        try {
            entry.thread = std::thread([this, &entry] { RunConnection(entry); });
        } catch (const std::system_error& error) {
            // No thread to serve it: refuse this connection and keep serving the others.
            platform::log::Writef(platform::log::Level::Warning,
                                  "team server: no thread for a connection: %s", error.what());
            connections_.pop_back();
        }
    }
}

void SocketServer::RunConnection(ConnectionThread& entry) {
    const SocketConnectionPtr connection = entry.connection;
    try {
        if (events_.on_connect) {
            events_.on_connect(connection);
        }
        while (!stopping_ && connection->Connected()) {
            events_.on_execute(connection);
        }
    } catch (...) {
        if (events_.on_exception) {
            try {
                events_.on_exception(connection, std::current_exception());
            } catch (...) {
                platform::log::Warning("team server: the exception event failed");
            }
        }
    }
    connection->Disconnect();
    if (events_.on_disconnect) {
        try {
            events_.on_disconnect(connection);
        } catch (...) {
            platform::log::Warning("team server: the disconnect event failed");
        }
    }
    // The descriptor closes with the last holder; a push may still hold one for a moment.
    const std::lock_guard guard(connections_mutex_);
    entry.connection.reset();
    entry.finished = true;
}

void SocketServer::JoinFinishedConnections() {
    std::list<ConnectionThread> finished;
    {
        const std::lock_guard guard(connections_mutex_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            auto next = std::next(it);
            if (it->finished) {
                finished.splice(finished.end(), connections_, it);
            }
            it = next;
        }
    }
    for (ConnectionThread& entry : finished) {
        entry.thread.join();
    }
}

}  // namespace screen
