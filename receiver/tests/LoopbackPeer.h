#pragma once
// A TCP connection from a chosen loopback address, for senders of the end-to-end tests.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "AudioSender.h"
#include "HttpServerFixture.h"

namespace receiver_test {

// A TCP connection from a chosen loopback address.
class Peer {
public:
    Peer(const char* source, unsigned short port) : fd_(ConnectTcp(source, port)) {}
    ~Peer() { Close(); }
    bool connected() const { return fd_ >= 0; }
    void Close() {
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    bool Send(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    }
    // What arrives within the limit; closed is set when the peer closed.
    std::string Read(std::chrono::milliseconds limit, bool* closed) {
        std::string out;
        *closed = false;
        pollfd p{fd_, POLLIN, 0};
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end && out.find("\r\n\r\n") == std::string::npos) {
            if (poll(&p, 1, 100) <= 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                *closed = true;
                break;
            }
            out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }
    // One unit of the mirror-frame stream.
    bool SendUnit(const Bytes& payload, int type = 0) {
        return Send(MirrorHeader(static_cast<uint32_t>(payload.size()), type) +
                    std::string(payload.begin(), payload.end()));
    }

private:
    int fd_;
};

// Whether the player's fixed ports can be bound now. A peer of an earlier test (a record sink) may still be
// on its way out when the next test that holds the ports begins.
inline bool PortFree(unsigned short port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    const bool free = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return free;
}

inline bool ReceiverPortsFree() {
    return PortFree(5000) && PortFree(7000) && PortFree(7100);
}

}  // namespace receiver_test
