// The bus between real processes: a peer program registers endpoints and behaves as told.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>

#include "platform/bus/Bus.h"
#include "platform/bus/EndpointRecord.h"
#include "platform/bus/Frame.h"
#include "platform/bus/tests/BusTestSupport.h"
#include "platform/bus/tests/PeerProtocol.h"

namespace bus = platform::bus;
using bus_test::RawConnect;
using suite_test::WaitUntil;
using Clock = std::chrono::steady_clock;

namespace {

long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class BusPeerTest : public bus_test::PrivateBusTest {};

TEST_F(BusPeerTest, FindsEndpointByClassCaptionOrEither) {
    const bus::HWND skylo = StartPeer("FMTSkyloForm", "SkyloForm");
    ASSERT_NE(skylo, bus::kNoWindow);
    struct Case {
        const char* class_name;
        const char* caption;
        bool is_found;
    };
    const Case cases[] = {
        {"FMTSkyloForm", "SkyloForm", true},
        {"", "SkyloForm", true},
        {"FMTSkyloForm", "", true},
        {"", "", true},
        {"FMTSkyloForm", "Other", false},
        {"FMTOther", "", false},
        {"", "skyloform", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bus::FindWindow(c.class_name, c.caption), c.is_found ? skylo : bus::kNoWindow)
            << "class '" << c.class_name << "' caption '" << c.caption << "'";
    }
    EXPECT_TRUE(bus::IsWindow(skylo));
    EXPECT_TRUE(bus::IsWindowVisible(skylo));
    EXPECT_EQ(bus::GetClassName(skylo), "FMTSkyloForm");
    EXPECT_EQ(bus::GetWindowText(skylo), "SkyloForm");
}

TEST_F(BusPeerTest, ChangedCaptionIsWhatFindersSee) {
    const bus::HWND peer = StartPeer("FMTRoomMainForm", "RoomMainForm");
    ASSERT_EQ(bus::SendMessageTimeout(peer, bus_test::kMsgRename, 0, 0, 2000), 1);
    EXPECT_EQ(bus::FindWindow("", "Renamed"), peer);
    EXPECT_EQ(bus::FindWindow("", "RoomMainForm"), bus::kNoWindow);
}

TEST_F(BusPeerTest, EndpointIsGoneAfterItsProcessExits) {
    const bus::HWND peer = StartPeer("FMTNavMainForm", "NavMainForm");
    ASSERT_TRUE(bus::PostMessage(peer, bus_test::kMsgQuit, 0, 0));
    EXPECT_EQ(peers_.back().Wait(5000), 0);
    EXPECT_EQ(bus::FindWindow("FMTNavMainForm", "NavMainForm"), bus::kNoWindow);
    EXPECT_FALSE(bus::IsWindow(peer));
    EXPECT_EQ(bus::SendMessageTimeout(peer, bus_test::kMsgAdd, 1, 2), std::nullopt);
}

TEST_F(BusPeerTest, KilledProcessLeavesNoEndpointAndItsStaleFilesAreRemoved) {
    const bus::HWND peer = StartPeer("FMTKvMainForm", "KvMainForm");
    ASSERT_TRUE(peers_.back().Terminate());
    const std::filesystem::path socket = bus::EndpointFile(dir_, peer, "sock");
    EXPECT_TRUE(std::filesystem::exists(socket)) << "a killed process cannot clean up";
    EXPECT_EQ(bus::FindWindow("FMTKvMainForm", "KvMainForm"), bus::kNoWindow);
    EXPECT_FALSE(bus::IsWindow(peer));
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_FALSE(std::filesystem::exists(bus::EndpointFile(dir_, peer, "ep")));
    EXPECT_EQ(bus::SendMessageTimeout(peer, bus_test::kMsgAdd, 1, 2), std::nullopt);
}

TEST_F(BusPeerTest, SendReturnsTheHandlersValue) {
    const bus::HWND peer = StartPeer("FMTSkyloForm", "SkyloForm");
    EXPECT_EQ(bus::SendMessageTimeout(peer, bus_test::kMsgAdd, 40, 2), 42);
    EXPECT_EQ(bus::SendMessageTimeout(peer, bus_test::kMsgAdd, 1, -5), -4);
    EXPECT_EQ(bus::SendMessage(peer, bus_test::kMsgAdd, 1000, 24), 1024);
    EXPECT_EQ(bus::SendMessageTimeout(peer, 0x7777, 1, 1), 0) << "a message without a meaning answers 0";
}

TEST_F(BusPeerTest, SlowHandlerGivesNoAnswerInTimeAndItsLateReplyIsDropped) {
    const bus::HWND peer = StartPeer("FMTSkyloForm", "SkyloForm");
    const auto start = Clock::now();
    EXPECT_EQ(bus::SendMessageTimeout(peer, bus_test::kMsgSleep, 7, 500, 300), std::nullopt);
    const long long elapsed_ms = MillisecondsSince(start);
    EXPECT_GE(elapsed_ms, 295);
    EXPECT_LT(elapsed_ms, 450);
    // The next call waits for the handler to finish and gets its own answer, not the late 7.
    EXPECT_EQ(bus::SendMessageTimeout(peer, bus_test::kMsgAdd, 40, 2, 2000), 42);
    EXPECT_EQ(bus::SendMessageTimeout(peer, bus_test::kMsgAdd, 1, 1, 2000), 2);
}

TEST_F(BusPeerTest, PeerCallingBackWhileWeWaitCompletes) {
    bus::Endpoint own("FMTTestForm", "TestForm");
    own.SetMessageHandler([](bus::UINT msg, bus::WPARAM w, bus::LPARAM l) -> bus::LRESULT {
        return msg == bus_test::kMsgAdd ? static_cast<bus::LRESULT>(w) + l : 0;
    });
    const bus::HWND peer = StartPeer("FMTSkyloForm", "SkyloForm");
    EXPECT_EQ(bus::SendMessageTimeout(peer, bus_test::kMsgCallBack, own.Handle(), 5, 3000), 1006);
}

TEST_F(BusPeerTest, ChineseTextTravelsAsTheSameUtf16Bytes) {
    const std::u16string_view sample = bus_test::kChineseSample;
    const std::vector<std::uint8_t> bytes = bus::EncodeUtf16(sample);
    ASSERT_EQ(bytes.size(), 2 * sample.size());
    EXPECT_EQ(bus::EncodeUtf8AsUtf16("您已经起动了本程序!提醒：禁止多次运行。"), bytes);

    const bus::HWND peer = StartPeer("FMTSkyloForm", "SkyloForm");
    EXPECT_EQ(bus::SendCopyData(peer, 7, bus::IPC_COPYDATA_TAG, bytes), bus_test::Fingerprint(bytes));

    bus::Endpoint own("FMTRoomMainForm", "RoomMainForm");
    std::optional<bus::WPARAM> got_w;
    std::optional<bus::ULONG_PTR> got_dw_data;
    std::vector<std::uint8_t> got_bytes;
    own.SetCopyDataHandler([&](bus::WPARAM w, bus::ULONG_PTR dw_data, std::span<const std::uint8_t> data) {
        got_w = w;
        got_dw_data = dw_data;
        got_bytes.assign(data.begin(), data.end());
        return bus::LRESULT{1};
    });
    EXPECT_EQ(bus::SendMessageTimeout(peer, bus_test::kMsgSendText, own.Handle(), 0, 3000), 1);
    EXPECT_EQ(got_w, 7u);
    EXPECT_EQ(got_dw_data, bus::IPC_COPYDATA_TAG);
    EXPECT_EQ(got_bytes, bytes);
    EXPECT_EQ(bus::DecodeUtf16(got_bytes), sample);
}

TEST_F(BusPeerTest, CopyDataUpToTheLimitArrivesAndLargerIsRefused) {
    const bus::HWND peer = StartPeer("FMTSkyloForm", "SkyloForm");
    for (const std::size_t size : {std::size_t{0}, std::size_t{1} << 20, bus::kMaxCopyDataBytes}) {
        std::vector<std::uint8_t> payload(size);
        for (std::size_t i = 0; i < size; ++i) {
            payload[i] = static_cast<std::uint8_t>(i * 31 + 7);
        }
        EXPECT_EQ(bus::SendCopyData(peer, 3, bus::IPC_COPYDATA_TAG, payload, 5000),
                  bus_test::Fingerprint(payload))
            << size << " bytes";
    }
    const std::vector<std::uint8_t> too_large(bus::kMaxCopyDataBytes + 1);
    EXPECT_EQ(bus::SendCopyData(peer, 3, bus::IPC_COPYDATA_TAG, too_large, 5000), std::nullopt);
    EXPECT_EQ(bus::SendMessageTimeout(peer, bus_test::kMsgAdd, 1, 1), 2);
}

TEST_F(BusPeerTest, PostReturnsAtOnceAndTheMessageArrives) {
    const bus::HWND peer = StartPeer("FMTSkyloForm", "SkyloForm");
    // Keep the peer busy for a while: a post must not wait for it.
    EXPECT_EQ(bus::SendMessageTimeout(peer, bus_test::kMsgSleep, 0, 600, 20), std::nullopt);
    const auto start = Clock::now();
    EXPECT_TRUE(bus::PostMessage(peer, 0x0555, 0, 0));
    EXPECT_LT(MillisecondsSince(start), 100);
    EXPECT_TRUE(WaitUntil(
        [&] { return bus::SendMessageTimeout(peer, bus_test::kMsgCountOf, 0x0555, 0, 2000) == 1; }));
}

TEST_F(BusPeerTest, BroadcastOfARegisteredMessageReachesEveryEndpoint) {
    const bus::HWND first = StartPeer("FMTSkyloForm", "SkyloForm");
    const bus::HWND second = StartPeer("FMTRoomMainForm", "RoomMainForm");
    const bus::UINT message = bus::RegisterWindowMessage("WM_VENTA_QOR");
    ASSERT_GE(message, bus::kFirstRegisteredMessage);
    // Every process gets the same number for the name.
    EXPECT_EQ(bus::SendCopyData(first, bus_test::kCopyRegister, 0, bus::EncodeUtf16(u"WM_VENTA_QOR")),
              message);
    EXPECT_EQ(bus::SendCopyData(second, bus_test::kCopyRegister, 0, bus::EncodeUtf16(u"WM_VENTA_SKYLO")),
              bus::RegisterWindowMessage("WM_VENTA_SKYLO"));

    bus::Endpoint own("FMTNavMainForm", "NavMainForm");
    int own_count = 0;
    own.SetMessageHandler([&](bus::UINT msg, bus::WPARAM, bus::LPARAM) -> bus::LRESULT {
        own_count += msg == message ? 1 : 0;
        return 0;
    });
    EXPECT_EQ(bus::Broadcast(message, 0, 0), 3);
    for (const bus::HWND peer : {first, second}) {
        EXPECT_TRUE(
            WaitUntil([&] { return bus::SendMessageTimeout(peer, bus_test::kMsgCountOf, message, 0) == 1; }));
    }
    EXPECT_TRUE(WaitUntil([&] {
        bus::ProcessMessages(10);
        return own_count == 1;
    }));
}

TEST_F(BusPeerTest, SecondHolderOfTheMutexIsRefusedUntilTheFirstIsKilled) {
    StartPeerProcess({"mutex-hold", "WM_VENTA_QOR"});
    const std::size_t holder = peers_.size() - 1;
    ASSERT_TRUE(WaitUntil([] { return bus::FindWindow("MutexHolder", "WM_VENTA_QOR") != bus::kNoWindow; }));

    EXPECT_TRUE(bus::CreateMutex("WM_VENTA_QOR").AlreadyExists());
    EXPECT_TRUE(bus::MutexExists("WM_VENTA_QOR"));
    StartPeerProcess({"mutex-try", "WM_VENTA_QOR"});
    EXPECT_EQ(peers_.back().Wait(5000), 3);
    EXPECT_FALSE(bus::MutexExists("WM_VENTA_QOR_ROOM")) << "never created";
    EXPECT_TRUE(bus::CreateMutex("WM_VENTA_QOR_ROOM").IsHeld()) << "another name is another mutex";
    EXPECT_FALSE(bus::MutexExists("WM_VENTA_QOR_ROOM")) << "released with its object";

    ASSERT_TRUE(peers_[holder].Terminate());
    EXPECT_FALSE(bus::MutexExists("WM_VENTA_QOR")) << "the lock file stays, the lock went with its holder";
    bus::NamedMutex mine = bus::CreateMutex("WM_VENTA_QOR");
    EXPECT_TRUE(mine.IsHeld());
    EXPECT_TRUE(bus::MutexExists("WM_VENTA_QOR")) << "asking leaves it to its holder";
    EXPECT_TRUE(mine.IsHeld());
    StartPeerProcess({"mutex-try", "WM_VENTA_QOR"});
    EXPECT_EQ(peers_.back().Wait(5000), 3);
    mine.Release();
    StartPeerProcess({"mutex-try", "WM_VENTA_QOR"});
    EXPECT_EQ(peers_.back().Wait(5000), 0);
}

TEST_F(BusPeerTest, PeerOfAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to start a process of another user";
    }
    const bus::HWND peer = StartPeer("FMTSkyloForm", "SkyloForm");
    StartPeerProcess({"as-nobody", bus::EndpointFile(dir_, peer, "sock").string(),
                      std::to_string(bus::HandleEndpointId(peer))});
    EXPECT_EQ(peers_.back().Wait(10000), 0) << "0 refused, 1 answered, 2 could not become nobody";
    EXPECT_EQ(bus::SendMessageTimeout(peer, bus_test::kMsgAdd, 1, 2), 3);
}

// Writes bytes on a raw connection to window and reports whether the peer then closed it.
bool PeerDropsConnectionAfter(const std::filesystem::path& dir, bus::HWND window,
                              const std::vector<std::uint8_t>& bytes) {
    const int fd = RawConnect(dir, window);
    if (fd < 0) {
        return false;
    }
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    timeval timeout{3, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    std::uint8_t sink[256]{};
    ssize_t got = 0;
    do {
        got = ::recv(fd, sink, sizeof(sink), 0);
    } while (got > 0);
    const bool is_dropped = got == 0 || (got < 0 && errno == ECONNRESET);
    ::close(fd);
    return is_dropped;
}

TEST_F(BusPeerTest, GarbageAndOversizedFramesAreRefusedAndTheEndpointKeepsServing) {
    const bus::HWND peer = StartPeer("FMTSkyloForm", "SkyloForm");
    const auto valid = [&](bus::FrameKind kind) {
        bus::Frame frame;
        frame.kind = kind;
        frame.endpoint_id = bus::HandleEndpointId(peer);
        frame.message = bus_test::kMsgAdd;
        return bus::EncodeFrame(frame);
    };
    std::vector<std::uint8_t> oversized = valid(bus::FrameKind::CopyData);
    oversized[20] = 0xFF;  // payload length 0xFFFFFFFF
    oversized[21] = 0xFF;
    oversized[22] = 0xFF;
    oversized[23] = 0xFF;
    std::vector<std::uint8_t> bad_magic = valid(bus::FrameKind::Send);
    bad_magic[0] ^= 0xFF;
    std::vector<std::uint8_t> payload_on_send = valid(bus::FrameKind::Send);
    payload_on_send[20] = 4;
    payload_on_send.insert(payload_on_send.end(), {1, 2, 3, 4});
    std::vector<std::uint8_t> wrong_endpoint = valid(bus::FrameKind::Send);
    wrong_endpoint[8] ^= 0x01;
    std::vector<std::uint8_t> garbage(4096);
    for (std::size_t i = 0; i < garbage.size(); ++i) {
        garbage[i] = static_cast<std::uint8_t>(i * 131 + 17);
    }
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"garbage", garbage},
        {"bad magic", bad_magic},
        {"oversized payload", oversized},
        {"payload on a plain send", payload_on_send},
        {"a reply sent to an endpoint", valid(bus::FrameKind::Reply)},
        {"another endpoint's id", wrong_endpoint},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(PeerDropsConnectionAfter(dir_, peer, c.bytes)) << c.name;
        EXPECT_EQ(bus::SendMessageTimeout(peer, bus_test::kMsgAdd, 2, 3, 2000), 5) << "after " << c.name;
    }
    // A frame cut short by a sender that goes away is forgotten with its connection.
    std::vector<std::uint8_t> half = valid(bus::FrameKind::Send);
    half.resize(bus::kFrameHeaderBytes / 2);
    const int fd = RawConnect(dir_, peer);
    ASSERT_GE(fd, 0);
    ::send(fd, half.data(), half.size(), MSG_NOSIGNAL);
    ::close(fd);
    EXPECT_EQ(bus::SendMessageTimeout(peer, bus_test::kMsgAdd, 2, 3, 2000), 5);
    EXPECT_TRUE(peers_.back().IsRunning());
}

}  // namespace
