// The bus under peers that misbehave or come in crowds: peers that stop reading, partial frames that would
// fill the endpoint's memory, a burst of connections, and posts to a target that does not read yet.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/bus/Bus.h"
#include "platform/bus/EndpointRecord.h"
#include "platform/bus/Frame.h"
#include "platform/bus/Socket.h"
#include "platform/bus/tests/BusTestSupport.h"
#include "platform/bus/tests/PeerProtocol.h"
#include "ResidentMemory.h"

namespace bus = platform::bus;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

class BusLoadTest : public bus_test::PrivateBusTest {};

std::vector<std::uint8_t> AddRequest(bus::HWND window, std::uint32_t sequence, bus::WPARAM w_param) {
    bus::Frame frame;
    frame.kind = bus::FrameKind::Send;
    frame.endpoint_id = bus::HandleEndpointId(window);
    frame.sequence = sequence;
    frame.message = bus_test::kMsgAdd;
    frame.w_param = w_param;
    frame.l_param = 1;
    return bus::EncodeFrame(frame);
}

bool IsGone(int error) {
    return error == EPIPE || error == ECONNRESET;
}

// Lets this process open `count` more descriptors; false when the system does not allow it.
bool AllowDescriptors(rlim_t count) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return false;
    }
    if (limit.rlim_cur >= count) {
        return true;
    }
    limit.rlim_cur = std::min(limit.rlim_max, count);
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur >= count;
}

TEST_F(BusLoadTest, PeersThatStopReadingAreDisconnectedWhileOthersAreServed) {
    const bus::HWND peer = StartPeer("FMTSkyloForm", "SkyloForm");
    ASSERT_NE(peer, bus::kNoWindow);
    constexpr int kNonReaders = 10;
    std::vector<int> fds;
    for (int i = 0; i < kNonReaders; ++i) {
        fds.push_back(bus_test::RawConnect(dir_, peer));
        ASSERT_GE(fds.back(), 0);
        ::fcntl(fds.back(), F_SETFL, O_NONBLOCK);
    }
    std::vector<std::uint8_t> batch;
    for (std::uint32_t i = 0; i < 256; ++i) {
        const std::vector<std::uint8_t> request = AddRequest(peer, i + 1, i);
        batch.insert(batch.end(), request.begin(), request.end());
    }

    // Requests back to back, never a reply read, until the endpoint hangs up on each.
    const Clock::time_point started = Clock::now();
    std::vector<std::optional<Clock::duration>> dropped_after(kNonReaders);
    std::thread flood([&] {
        int left = kNonReaders;
        while (left > 0 && Clock::now() - started < std::chrono::seconds(20)) {
            std::vector<pollfd> waiting;
            for (int i = 0; i < kNonReaders; ++i) {
                if (dropped_after[i]) {
                    continue;
                }
                if (::send(fds[i], batch.data(), batch.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && IsGone(errno)) {
                    dropped_after[i] = Clock::now() - started;
                    --left;
                    continue;
                }
                waiting.push_back({fds[i], POLLOUT, 0});
            }
            ::poll(waiting.data(), waiting.size(), 50);
        }
    });

    int answered = 0;
    int calls = 0;
    while (Clock::now() - started < std::chrono::seconds(4)) {
        ++calls;
        answered += bus::SendMessageTimeout(peer, bus_test::kMsgAdd, static_cast<bus::WPARAM>(calls), 1, 300) ==
                            calls + 1
                        ? 1
                        : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    flood.join();
    for (const int fd : fds) {
        ::close(fd);
    }
    EXPECT_EQ(answered, calls) << "every call of the well-behaved peer is answered within its 300 ms";
    for (int i = 0; i < kNonReaders; ++i) {
        ASSERT_TRUE(dropped_after[i]) << "non-reader " << i << " is still connected";
        EXPECT_GE(*dropped_after[i], std::chrono::seconds(2)) << "non-reader " << i << " had its 2 s";
    }
}

TEST_F(BusLoadTest, PartialFramesOfManyPeersStayWithinTheEndpointsBudget) {
    const bus::HWND peer = StartPeer("FMTSkyloForm", "SkyloForm");
    ASSERT_NE(peer, bus::kNoWindow);
    ASSERT_EQ(bus::SendMessageTimeout(peer, bus_test::kMsgAdd, 2, 3, 2000), 5);
    const std::size_t resident_before = suite_test::ResidentBytes(peers_.back().Pid());
    ASSERT_GT(resident_before, 0u);

    // Each peer sends the largest copy data but its last byte.
    bus::Frame frame;
    frame.kind = bus::FrameKind::CopyData;
    frame.endpoint_id = bus::HandleEndpointId(peer);
    frame.dw_data = bus::IPC_COPYDATA_TAG;
    frame.payload.assign(bus::kMaxCopyDataBytes, 0x5A);
    const std::vector<std::uint8_t> bytes = bus::EncodeFrame(frame);
    const std::size_t to_send = bytes.size() - 1;
    constexpr int kPeers = 100;
    std::vector<int> fds;
    std::vector<std::size_t> sent(kPeers, 0);
    std::vector<bool> dropped(kPeers, false);
    for (int i = 0; i < kPeers; ++i) {
        fds.push_back(bus_test::RawConnect(dir_, peer));
        ASSERT_GE(fds.back(), 0);
        ::fcntl(fds.back(), F_SETFL, O_NONBLOCK);
    }
    const Clock::time_point started = Clock::now();
    int busy = kPeers;
    while (busy > 0 && Clock::now() - started < std::chrono::seconds(60)) {
        std::vector<pollfd> waiting;
        busy = 0;
        for (int i = 0; i < kPeers; ++i) {
            if (dropped[i] || sent[i] == to_send) {
                continue;
            }
            const ssize_t got = ::send(fds[i], bytes.data() + sent[i], to_send - sent[i], MSG_NOSIGNAL | MSG_DONTWAIT);
            if (got > 0) {
                sent[i] += static_cast<std::size_t>(got);
            } else if (got < 0 && IsGone(errno)) {
                dropped[i] = true;
                continue;
            }
            if (sent[i] < to_send) {
                ++busy;
                waiting.push_back({fds[i], POLLOUT, 0});
            }
        }
        ::poll(waiting.data(), waiting.size(), 100);
    }
    ASSERT_EQ(busy, 0) << "every peer either sent its bytes or was disconnected";
    // What the sockets still hold reaches the endpoint after the last send; a peer it drops then hangs up.
    const auto still_connected = [&] {
        int connected = 0;
        for (int i = 0; i < kPeers; ++i) {
            pollfd hang_up{fds[i], 0, 0};
            connected += !dropped[i] && ::poll(&hang_up, 1, 0) == 0 ? 1 : 0;
        }
        return connected;
    };
    EXPECT_TRUE(suite_test::WaitUntil([&] { return still_connected() <= 16; }, 10000))
        << still_connected() << " peers are still connected; 64 MiB hold no more than 16 such frames";
    EXPECT_GE(still_connected(), 15) << "peers within the budget stay connected";
    EXPECT_EQ(bus::SendMessageTimeout(peer, bus_test::kMsgAdd, 2, 3, 2000), 5) << "the endpoint still answers";
    const std::size_t resident_after = suite_test::ResidentBytes(peers_.back().Pid());
    EXPECT_LT(resident_after, resident_before + 80 * kMiB)
        << "before " << resident_before / kMiB << " MiB, after " << resident_after / kMiB << " MiB";
    for (const int fd : fds) {
        ::close(fd);
    }
    EXPECT_EQ(bus::SendMessageTimeout(peer, bus_test::kMsgAdd, 2, 3, 2000), 5);
}

TEST_F(BusLoadTest, ABurstOfConnectionsIsServedInFull) {
    constexpr int kConnections = 2000;
    if (!AllowDescriptors(kConnections + 200)) {
        GTEST_SKIP() << "this system allows fewer than " << kConnections + 200 << " descriptors";
    }
    struct Case {
        const char* name;
        std::vector<std::string> peer_arguments;
    };
    // An endpoint with few descriptors accepts the waiting connections as earlier ones close.
    const Case cases[] = {{"enough descriptors", {}}, {"256 descriptors", {"256"}}};
    for (const Case& c : cases) {
        const bus::HWND peer = StartPeer("FMTSkyloForm", c.name, c.peer_arguments);
        ASSERT_NE(peer, bus::kNoWindow) << c.name;
        const std::filesystem::path socket = bus::EndpointFile(dir_, peer, "sock");
        std::vector<std::optional<bus::UniqueFd>> connections;
        for (int i = 0; i < kConnections; ++i) {
            connections.push_back(bus::ConnectTo(socket));
        }
        int connected = 0;
        for (std::size_t i = 0; i < connections.size(); ++i) {
            if (connections[i]) {
                ++connected;
                const std::vector<std::uint8_t> request = AddRequest(peer, 1, i);
                ::send(connections[i]->Get(), request.data(), request.size(), MSG_NOSIGNAL);
            }
        }
        EXPECT_EQ(connected, kConnections) << c.name << ": every connection is taken";

        // Each reply read closes its connection, which frees a descriptor of the endpoint.
        int answered = 0;
        const Clock::time_point started = Clock::now();
        while (answered < connected && Clock::now() - started < std::chrono::seconds(30)) {
            std::vector<pollfd> waiting;
            std::vector<std::size_t> which;
            for (std::size_t i = 0; i < connections.size(); ++i) {
                if (connections[i]) {
                    waiting.push_back({connections[i]->Get(), POLLIN, 0});
                    which.push_back(i);
                }
            }
            ::poll(waiting.data(), waiting.size(), 100);
            for (std::size_t k = 0; k < waiting.size(); ++k) {
                if (!(waiting[k].revents & (POLLIN | POLLHUP | POLLERR))) {
                    continue;
                }
                std::uint8_t reply[bus::kFrameHeaderBytes]{};
                const std::size_t i = which[k];
                const ssize_t got = ::recv(connections[i]->Get(), reply, sizeof(reply), MSG_WAITALL);
                bus::Frame frame;
                if (got == static_cast<ssize_t>(sizeof(reply)) &&
                    bus::DecodeFrame(reply, 0, frame).status == bus::DecodeStatus::Complete &&
                    frame.l_param == static_cast<std::int64_t>(i) + 1) {
                    ++answered;
                }
                connections[i].reset();
            }
        }
        EXPECT_EQ(answered, kConnections) << c.name;
        EXPECT_EQ(bus::SendMessageTimeout(peer, bus_test::kMsgAdd, 2, 3, 2000), 5) << c.name;
    }
}

TEST_F(BusLoadTest, PostsWaitForATargetThatDoesNotReadYetAndArriveInOrder) {
    constexpr int kPosts = 20000;  // about 1 MB, far more than a socket holds
    std::atomic<bus::HWND> target = bus::kNoWindow;
    std::atomic<bool> serve = false;
    std::atomic<bool> stop = false;
    std::atomic<int> received = 0;
    std::atomic<bool> in_order = true;
    std::thread target_thread([&] {
        bus::Endpoint endpoint("FMTRoomMainForm", "RoomMainForm");
        endpoint.SetMessageHandler([&](bus::UINT, bus::WPARAM w_param, bus::LPARAM) -> bus::LRESULT {
            if (w_param != static_cast<bus::WPARAM>(received.load())) {
                in_order = false;
            }
            ++received;
            return 0;
        });
        target = endpoint.Handle();
        while (!serve) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        while (!stop) {
            bus::ProcessMessages(50);
        }
    });
    ASSERT_TRUE(suite_test::WaitUntil([&] { return target != bus::kNoWindow; }));

    const Clock::time_point started = Clock::now();
    int queued = 0;
    for (int i = 0; i < kPosts; ++i) {
        queued += bus::PostMessage(target, 0x0500, static_cast<bus::WPARAM>(i), 0) ? 1 : 0;
    }
    const auto posting_took = Clock::now() - started;
    EXPECT_EQ(queued, kPosts);
    EXPECT_LT(posting_took, std::chrono::seconds(1)) << "posting never waits for the target";

    serve = true;
    EXPECT_TRUE(suite_test::WaitUntil([&] {
        bus::ProcessMessages(10);
        return received == kPosts;
    })) << received << " of " << kPosts << " arrived";
    EXPECT_TRUE(in_order);
    stop = true;
    target_thread.join();
}

}  // namespace
