#pragma once
// Byte layout of the team protocol: fixed headers of signed 32-bit big-endian integers, each followed by a
// protobuf body and optional raw data. Requests are 16 bytes, replies 20, pushes 16.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace screen {

inline constexpr std::uint16_t TeamServerPort = 1235;

inline constexpr std::int32_t kTeamMaxMsgLen = 0x100000;              // 1,048,576
inline constexpr std::int32_t kTeamMaxDataLen = 0x6400000;            // 104,857,600
inline constexpr std::int32_t kTeamMaxInMemoryAttachment = 0x9FFFFF;  // larger ones go to a file
inline constexpr std::int32_t kTeamReplyCodeSuccess = 0;
inline constexpr std::int32_t kTeamReplyCodeException = 101000;

inline constexpr std::size_t kTeamRequestHeaderSize = 16;
inline constexpr std::size_t kTeamReplyHeaderSize = 20;
inline constexpr std::size_t kTeamPushHeaderSize = 16;

struct TeamRequestHeader {
    std::int32_t cmd = 0;
    std::int32_t seq = 0;
    std::int32_t msgLen = 0;
    std::int32_t dataLen = 0;
    bool operator==(const TeamRequestHeader&) const = default;
};

struct TeamReplyHeader {
    std::int32_t cmd = 0;
    std::int32_t seq = 0;
    std::int32_t code = 0;
    std::int32_t msgLen = 0;
    std::int32_t dataLen = 0;
    bool operator==(const TeamReplyHeader&) const = default;
};

struct TeamPushHeader {
    std::int32_t cmd = 0;
    std::int32_t seq = 0;
    std::int32_t msgLen = 0;
    std::int32_t dataLen = 0;
    bool operator==(const TeamPushHeader&) const = default;
};

// How a request header fares against the limits. Negative message lengths pass the plain limit test but would
// ask for an unbounded read, so they are told apart.
enum class TeamHeaderCheck { Ok, OverLimit, NegativeMsgLen };
TeamHeaderCheck CheckTeamRequestHeader(const TeamRequestHeader& header);

// The reply's cmd: the request's plus one (wrapping like the peers' 32-bit arithmetic), HEART_BEAT echoed.
std::int32_t TeamReplyCmd(std::int32_t request_cmd);
// Replies never start with these, so a client reading one knows a 16-byte push header follows.
bool IsTeamPushCmd(std::int32_t cmd);

std::array<std::byte, kTeamRequestHeaderSize> EncodeTeamRequestHeader(const TeamRequestHeader& header);
std::array<std::byte, kTeamReplyHeaderSize> EncodeTeamReplyHeader(const TeamReplyHeader& header);
std::array<std::byte, kTeamPushHeaderSize> EncodeTeamPushHeader(const TeamPushHeader& header);
TeamRequestHeader DecodeTeamRequestHeader(std::span<const std::byte, kTeamRequestHeaderSize> bytes);
TeamReplyHeader DecodeTeamReplyHeader(std::span<const std::byte, kTeamReplyHeaderSize> bytes);
TeamPushHeader DecodeTeamPushHeader(std::span<const std::byte, kTeamPushHeaderSize> bytes);

// The body of an EXCEPTION reply: a serialised STCException {cmd, type} without params.
std::string SerializeTeamException(std::int32_t cmd, std::int32_t type);

}  // namespace screen
