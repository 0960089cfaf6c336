// The thread-per-connection socket server on loopback: events, exact reads, buffered writes and a clean stop.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "Screen/SocketServer.h"
#include "TeamTestClient.h"

namespace screen {
namespace {

using namespace std::chrono_literals;
using test::TeamTestClient;

std::string Int32Bytes(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<char>(bits >> 24), static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
            static_cast<char>(bits)};
}

// Records the events of all connections; the execute step echoes one big-endian integer plus one.
struct EchoServer {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    std::string peer_ip;

    SocketServer server{SocketServerEvents{
        .on_connect =
            [this](const SocketConnectionPtr& connection) {
                Record("connect");
                const std::lock_guard guard(mutex);
                peer_ip = connection->PeerIp();
            },
        .on_execute =
            [](const SocketConnectionPtr& connection) {
                if (!connection->AwaitInput()) {
                    return;
                }
                const std::int32_t value = connection->ReadInt32();
                const std::string answer = Int32Bytes(value + 1) + Int32Bytes(value + 2);
                OutgoingFrame frame;
                frame.bytes.resize(answer.size());
                std::memcpy(frame.bytes.data(), answer.data(), answer.size());
                connection->QueueFrame(std::move(frame));
            },
        .on_disconnect = [this](const SocketConnectionPtr&) { Record("disconnect"); },
        .on_exception = [this](const SocketConnectionPtr&, std::exception_ptr) { Record("exception"); },
    }};

    EchoServer() {
        server.SetBindAddress("127.0.0.1");
        server.SetDefaultPort(0);
        server.Activate();
    }

    void Record(const std::string& event) {
        const std::lock_guard guard(mutex);
        events.push_back(event);
        changed.notify_all();
    }

    bool WaitForEvents(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 5s, [&] { return events.size() >= count; });
    }
};


TEST(SocketServer, BindsAFreePortAndReportsThePeerAddress) {
    EchoServer echo;
    ASSERT_TRUE(echo.server.Active());
    ASSERT_NE(echo.server.BoundPort(), 0);
    TeamTestClient client(echo.server.BoundPort());
    client.SendRaw(Int32Bytes(41));
    EXPECT_EQ(client.ReadBytes(8), Int32Bytes(42) + Int32Bytes(43));
    ASSERT_TRUE(echo.WaitForEvents(1));
    const std::lock_guard guard(echo.mutex);
    EXPECT_EQ(echo.peer_ip, "127.0.0.1");
}

TEST(SocketServer, ExactReadsWaitForEveryFragment) {
    EchoServer echo;
    TeamTestClient client(echo.server.BoundPort());
    const std::string value = Int32Bytes(0x01020304);
    for (const char byte : value) {
        client.SendRaw(std::string(1, byte));
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(client.ReadBytes(8), Int32Bytes(0x01020305) + Int32Bytes(0x01020306));
}

TEST(SocketServer, PeerCloseRaisesExceptionThenDisconnectAndTheThreadFinishes) {
    EchoServer echo;
    {
        TeamTestClient client(echo.server.BoundPort());
        client.SendRaw(std::string(2, '\0'));  // half an integer, then gone
    }
    ASSERT_TRUE(echo.WaitForEvents(3));
    {
        const std::lock_guard guard(echo.mutex);
        EXPECT_EQ(echo.events, (std::vector<std::string>{"connect", "exception", "disconnect"}));
    }
    for (int i = 0; i < 100 && echo.server.ConnectionCount() != 0; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(echo.server.ConnectionCount(), 0u);
}

TEST(SocketServer, ConnectionsAreServedAtTheSameTime) {
    EchoServer echo;
    TeamTestClient idle(echo.server.BoundPort());
    idle.SendRaw(std::string(1, '\0'));  // its thread now blocks inside a read
    TeamTestClient busy(echo.server.BoundPort());
    busy.SendRaw(Int32Bytes(1));
    EXPECT_EQ(busy.ReadBytes(8), Int32Bytes(2) + Int32Bytes(3));
}

TEST(SocketServer, DeactivateClosesEveryConnectionAndJoinsItsThread) {
    EchoServer echo;
    std::vector<std::unique_ptr<TeamTestClient>> clients;
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<TeamTestClient>(echo.server.BoundPort()));
        clients.back()->SendRaw(i % 2 == 0 ? std::string(1, '\0') : Int32Bytes(i));
    }
    ASSERT_TRUE(echo.WaitForEvents(8));
    const std::uint16_t port = echo.server.BoundPort();
    echo.server.Deactivate();
    EXPECT_FALSE(echo.server.Active());
    EXPECT_EQ(echo.server.BoundPort(), 0);
    EXPECT_EQ(echo.server.ConnectionCount(), 0u);
    {
        const std::lock_guard guard(echo.mutex);
        EXPECT_EQ(std::count(echo.events.begin(), echo.events.end(), "disconnect"), 8);
    }
    for (auto& client : clients) {
        // Odd clients still have their echo to read; then the stream ends.
        client->ReadBytes(8, 100);
        EXPECT_TRUE(client->WaitClosed());
    }
    EXPECT_THROW(TeamTestClient{port}, std::runtime_error) << "the listener is closed";
}

TEST(SocketServer, ActivatingOnAPortInUseFails) {
    EchoServer echo;
    SocketServerEvents events;
    events.on_execute = [](const SocketConnectionPtr&) {};
    SocketServer second{events};
    second.SetBindAddress("127.0.0.1");
    second.SetDefaultPort(echo.server.BoundPort());
    EXPECT_THROW(second.Activate(), SocketError);
    EXPECT_FALSE(second.Active());
}

TEST(SocketServer, ReactivatesAfterDeactivate) {
    EchoServer echo;
    echo.server.Deactivate();
    echo.server.Activate();
    TeamTestClient client(echo.server.BoundPort());
    client.SendRaw(Int32Bytes(7));
    EXPECT_EQ(client.ReadBytes(8), Int32Bytes(8) + Int32Bytes(9));
}

}  // namespace
}  // namespace screen
