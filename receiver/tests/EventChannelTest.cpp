#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "receiver/event_channel.h"

namespace {

using namespace std::chrono_literals;

int ConnectFrom(const char* source, unsigned short port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source, &local.sin_addr);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote), 0);
    return fd;
}

// True when the peer closed the socket within the limit.
bool ClosedByPeer(int fd, int limit_ms) {
    pollfd wait{fd, POLLIN, 0};
    if (poll(&wait, 1, limit_ms) <= 0) {
        return false;
    }
    char byte;
    return recv(fd, &byte, 1, 0) <= 0;
}

TEST(EventChannel, RemoteTextsItAccepts) {
    for (const char* bad : {"", "IN IP4", "IN IP5 127.0.0.1", "OUT IP4 127.0.0.1", "IN IP4 localhost", "IN IP4 300.1.2.3"}) {
        EXPECT_EQ(event_channel_new(nullptr, bad), nullptr) << bad;
    }
    for (const char* good : {"IN IP4 127.0.0.1", "IN IP6 ::1", "IN IP4 ::1"}) {
        raop_event_channel_t* channel = event_channel_new(nullptr, good);
        EXPECT_NE(channel, nullptr) << good;
        event_channel_destroy(channel);
    }
}

TEST(EventChannel, TakesOnlyTheSenderDropsItsBytesAndEndsOnItsClose) {
    raop_event_channel_t* channel = event_channel_new(nullptr, "IN IP4 127.0.0.1");
    ASSERT_NE(channel, nullptr);
    unsigned short port = 0;
    ASSERT_EQ(event_channel_start(channel, &port), 0);
    ASSERT_NE(port, 0);

    const int stranger = ConnectFrom("127.0.0.2", port);
    EXPECT_TRUE(ClosedByPeer(stranger, 5000));
    close(stranger);

    const int sender = ConnectFrom("127.0.0.1", port);
    const std::string events(100000, 'e');
    EXPECT_EQ(send(sender, events.data(), events.size(), MSG_NOSIGNAL), static_cast<ssize_t>(events.size()));
    EXPECT_FALSE(ClosedByPeer(sender, 200));
    close(sender);

    const auto started = std::chrono::steady_clock::now();
    event_channel_stop(channel);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    event_channel_destroy(channel);
}

TEST(EventChannel, StopsWhileWaitingForAClient) {
    raop_event_channel_t* channel = event_channel_new(nullptr, "IN IP4 127.0.0.1");
    unsigned short port = 0;
    ASSERT_EQ(event_channel_start(channel, &port), 0);
    std::this_thread::sleep_for(20ms);
    const auto started = std::chrono::steady_clock::now();
    event_channel_destroy(channel);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
}

}  // namespace
