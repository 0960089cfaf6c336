#pragma once
// A group-screen client for the tests: a real TCP connection to 127.0.0.1 that sends raw bytes or framed
// requests and reads reply and push frames, with a time-out on every read so a missing reply fails the test
// instead of hanging it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <google/protobuf/message_lite.h>

#include "Screen/TeamFrame.h"

namespace screen::test {

struct ReplyFrame {
    TeamReplyHeader header;
    std::string body;
    std::string data;
};

struct PushFrame {
    TeamPushHeader header;
    std::string body;
    std::string data;
};

class TeamTestClient {
  public:
    explicit TeamTestClient(std::uint16_t port);
    ~TeamTestClient();
    TeamTestClient(const TeamTestClient&) = delete;
    TeamTestClient& operator=(const TeamTestClient&) = delete;

    void SendRaw(const std::string& bytes);
    void SendRequest(std::int32_t cmd, std::int32_t seq, const std::string& body,
                     const std::string& data = {});
    void SendRequest(std::int32_t cmd, std::int32_t seq, const google::protobuf::MessageLite& message);

    // Exactly n bytes, or nothing when the connection ends or time_out_ms passes first.
    std::optional<std::string> ReadBytes(std::size_t count, int time_out_ms = 5000);
    std::optional<ReplyFrame> ReadReply(int time_out_ms = 5000);
    std::optional<PushFrame> ReadPush(int time_out_ms = 5000);
    // Sends a request and reads its reply.
    std::optional<ReplyFrame> Call(std::int32_t cmd, std::int32_t seq,
                                   const google::protobuf::MessageLite& message);
    std::optional<ReplyFrame> Call(std::int32_t cmd, std::int32_t seq, const std::string& body = {});

    // True when the server closed the connection within time_out_ms (no byte arrives, the stream ends).
    bool WaitClosed(int time_out_ms = 5000);
    // True when nothing arrives within time_out_ms and the connection is still open.
    bool StaysQuiet(int time_out_ms);
    void Close();

  private:
    int fd_ = -1;
};

// Bytes from hexadecimal text with optional blanks: "00 01 86 A0".
std::string Hex(const std::string& text);
std::string ToHex(const std::string& bytes);

}  // namespace screen::test
