#include <gtest/gtest.h>

#include <future>
#include <map>
#include <memory>
#include <thread>

#include "HttpServerFixture.h"

namespace receiver_test {
namespace {

using namespace std::chrono_literals;

constexpr int kRequestMode = -1;

TEST(HttpServerMirror, BadLengthsAreSkippedAndUnitsArriveWithTheirLengths) {
    TestServer server(HTTP_SERVER_MODE_MIRROR);
    ASSERT_EQ(server.Start(), 1);
    Client client(server.port());
    ASSERT_TRUE(client.Send(MirrorHeader(0, 0) + MirrorHeader(0x400001, 1) + MirrorHeader(5, 1) + "ABCDE" +
                            MirrorHeader(3, 0) + "xyz" + MirrorHeader(2, 7) + "zz" + MirrorHeader(1, 0) + "!"));
    ASSERT_TRUE(server.recorder().WaitForCount("video", 2));
    const auto codec = server.recorder().OfKind("codec");
    ASSERT_EQ(codec.size(), 1u);
    EXPECT_EQ(codec[0].length, 6);
    EXPECT_EQ(codec[0].data.substr(0, 5), "ABCDE");
    const auto video = server.recorder().OfKind("video");
    EXPECT_EQ(video[0].data, "xyz");
    EXPECT_EQ(video[0].video_kind, RECEIVER_VIDEO_MIRROR_FRAME);
    EXPECT_EQ(video[1].data, "!");
    EXPECT_TRUE(server.recorder().OfKind("stop").empty());
}

TEST(HttpServerMirror, AHeaderThatPausesForASecondEndsTheConnection) {
    TestServer server(HTTP_SERVER_MODE_MIRROR);
    ASSERT_EQ(server.Start(), 1);
    Client client(server.port());
    ASSERT_TRUE(client.Send(MirrorHeader(4, 0).substr(0, 10)));
    EXPECT_TRUE(client.WaitClosed(5s));
    EXPECT_TRUE(server.recorder().WaitForCount("destroy", 1));
}

TEST(HttpServerRequests, InterleavedPacketsAndARequestInOneWrite) {
    TestServer server(kRequestMode);
    ASSERT_EQ(server.Start(), 1);
    Client client(server.port());
    ASSERT_TRUE(client.Send(Interleaved(1, "ABCDEFGH") + Request("OPTIONS", "*", 1) + Interleaved(0, "rtp!")));
    EXPECT_NE(client.ReadResponses(1).find("CSeq: 1\r\n"), std::string::npos);
    ASSERT_TRUE(server.recorder().WaitForCount("video", 1));
    const auto codec = server.recorder().OfKind("codec");
    ASSERT_EQ(codec.size(), 1u);
    EXPECT_EQ(codec[0].data, std::string("\0\0\0\1ABCD\0\0\0\1EFGH", 16));
    const auto video = server.recorder().OfKind("video");
    EXPECT_EQ(video[0].data, "rtp!");
    EXPECT_EQ(video[0].video_kind, RECEIVER_VIDEO_RTP_PACKET);
}

TEST(HttpServerRequests, ALaterPieceOfARequestThatBeginsWithDollarIsTakenForAPacket) {
    TestServer server(kRequestMode);
    ASSERT_EQ(server.Start(), 1);
    Client client(server.port());
    ASSERT_TRUE(client.Send("OPTIONS * RTSP/1.0\r\nCSeq: 5\r\n"));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(client.Send(Interleaved(0, "abcd")));
    ASSERT_TRUE(server.recorder().WaitForCount("video", 1));
    EXPECT_EQ(server.recorder().OfKind("video")[0].data, "abcd");
    ASSERT_TRUE(client.Send("\r\n"));
    EXPECT_NE(client.ReadResponses(1).find("CSeq: 5\r\n"), std::string::npos);
}

TEST(HttpServerRequests, ByteByByteIsHandledOnceAndTwoInOneWriteAreBothAnswered) {
    TestServer server(kRequestMode);
    ASSERT_EQ(server.Start(), 1);
    Client client(server.port());
    for (char c : Request("ANNOUNCE", "rtsp://127.0.0.1/1", 1, "v=0\r\n")) {
        ASSERT_TRUE(client.Send(std::string(1, c)));
    }
    const std::string first = client.ReadResponses(1);
    EXPECT_NE(first.find("CSeq: 1\r\nContent-Length: 5\r\n\r\nv=0\r\n"), std::string::npos);
    ASSERT_TRUE(client.Send(Request("OPTIONS", "*", 2) + Request("GET_PARAMETER", "rtsp://127.0.0.1/1", 3)));
    const std::string both = client.ReadResponses(2);
    EXPECT_NE(both.find("CSeq: 2\r\n"), std::string::npos);
    EXPECT_NE(both.find("CSeq: 3\r\n"), std::string::npos);
    const auto requests = server.recorder().OfKind("request");
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].data, "ANNOUNCE rtsp://127.0.0.1/1");
    EXPECT_EQ(requests[2].data, "GET_PARAMETER rtsp://127.0.0.1/1");
}

std::string OversizedHead() {
    return "OPTIONS * RTSP/1.0\r\nCSeq: 9\r\nX-Filler: " + std::string(70 * 1024, 'a') + "\r\n\r\n";
}

TEST(HttpServerRequests, OversizedHeadOrBodyClosesTheConnection) {
    TestServer server(kRequestMode);
    ASSERT_EQ(server.Start(), 1);
    {
        Client client(server.port());
        client.Send(OversizedHead());
        EXPECT_TRUE(client.WaitClosed());
    }
    {
        Client client(server.port());
        const std::string head = "SET_PARAMETER * RTSP/1.0\r\nCSeq: 2\r\nContent-Length: 9000000\r\n\r\n";
        client.Send(head + std::string(HTTP_REQUEST_MAX_BODY + 4096, 'b'));
        EXPECT_TRUE(client.WaitClosed());
    }
    EXPECT_TRUE(server.recorder().WaitForCount("destroy", 2));
    EXPECT_TRUE(server.recorder().OfKind("request").empty());
}

TEST(HttpServerRequests, AfterAPushOnlyTheBrokenRequestIsLost) {
    TestServer server(kRequestMode, 4, 2);
    ASSERT_EQ(server.Start(), 1);
    Client client(server.port());
    ASSERT_TRUE(client.Send(OversizedHead()));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(client.Send(Request("OPTIONS", "*", 10)));
    EXPECT_NE(client.ReadResponses(1).find("CSeq: 10\r\n"), std::string::npos);
    EXPECT_TRUE(server.recorder().OfKind("destroy").empty());
}

TEST(HttpServerRequests, DisconnectResponseClosesWhileNoResponseKeepsTheConnection) {
    TestServer server(kRequestMode);
    ASSERT_EQ(server.Start(), 1);
    Client client(server.port());
    ASSERT_TRUE(client.Send(Request("GET", "/silent", 1)));
    ASSERT_TRUE(server.recorder().WaitForCount("request", 1));
    ASSERT_TRUE(client.Send(Request("POST", "/bye", 2)));
    EXPECT_NE(client.ReadResponses(1).find("CSeq: 2\r\n"), std::string::npos);
    EXPECT_TRUE(client.WaitClosed());
    ASSERT_TRUE(server.recorder().WaitForCount("destroy", 1));
    const auto events = server.recorder().Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2].kind, "stop");
    EXPECT_EQ(events.back().kind, "destroy");
}

TEST(HttpServerRequests, FullTableLeavesANewClientInTheBacklogUntilASlotFrees) {
    TestServer server(kRequestMode, 1);
    ASSERT_EQ(server.Start(), 1);
    auto first = std::make_unique<Client>(server.port());
    ASSERT_TRUE(first->Send(Request("OPTIONS", "*", 1)));
    ASSERT_FALSE(first->ReadResponses(1).empty());
    Client second(server.port());
    ASSERT_TRUE(second.connected());
    ASSERT_TRUE(second.Send(Request("OPTIONS", "*", 2)));
    EXPECT_TRUE(second.ReadResponses(1, 300ms).empty());
    first.reset();
    EXPECT_NE(second.ReadResponses(1).find("CSeq: 2\r\n"), std::string::npos);
}

TEST(HttpServerRequests, DropAllStopsEveryConnectionOnceBeforeItsRecordGoes) {
    TestServer server(kRequestMode);
    ASSERT_EQ(server.Start(), 1);
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 3; i++) {
        clients.push_back(std::make_unique<Client>(server.port()));
        ASSERT_TRUE(clients.back()->Send(Request("OPTIONS", "*", i)));
        ASSERT_FALSE(clients.back()->ReadResponses(1).empty());
    }
    http_server_drop_all(server.server());
    ASSERT_TRUE(server.recorder().WaitForCount("destroy", 3));
    std::map<void*, std::string> order;
    for (const Event& event : server.recorder().Events()) {
        if (event.kind == "stop" || event.kind == "destroy") {
            order[event.conn] += event.kind + ";";
        }
    }
    ASSERT_EQ(order.size(), 3u);
    for (const auto& [conn, kinds] : order) {
        EXPECT_EQ(kinds, "stop;destroy;");
    }
    for (auto& client : clients) {
        EXPECT_TRUE(client->WaitClosed());
    }
    Client after(server.port());
    ASSERT_TRUE(after.Send(Request("OPTIONS", "*", 4)));
    EXPECT_FALSE(after.ReadResponses(1).empty());
}

TEST(HttpServerMirror, AStalledSenderHoldsUpNobodyAndStopStillReturns) {
    TestServer server(HTTP_SERVER_MODE_MIRROR);
    ASSERT_EQ(server.Start(), 1);
    Client stalled(server.port());
    ASSERT_TRUE(stalled.Send(MirrorHeader(1024 * 1024, 0) + std::string(512 * 1024, 's')));
    Client steady(server.port());
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(steady.Send(MirrorHeader(1000, 0) + std::string(1000, static_cast<char>('0' + i))));
    }
    ASSERT_TRUE(server.recorder().WaitForCount("video", 3));
    for (const Event& video : server.recorder().OfKind("video")) {
        EXPECT_EQ(video.length, 1000);
    }
    EXPECT_TRUE(server.recorder().OfKind("stop").empty());

    auto stopped = std::async(std::launch::async, [&] { http_server_stop(server.server()); });
    ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(server.recorder().OfKind("stop").size(), 2u);
}

TEST(HttpServer, StartsStopsAndStartsAgainOnOnePort) {
    TestServer server(kRequestMode);
    ASSERT_EQ(server.Start(), 1);
    EXPECT_EQ(server.Start(), 0);
    http_server_stop(server.server());
    ASSERT_EQ(server.Start(), 1);
    Client client(server.port());
    ASSERT_TRUE(client.Send(Request("OPTIONS", "*", 1)));
    EXPECT_FALSE(client.ReadResponses(1).empty());
}

}  // namespace
}  // namespace receiver_test
