#include "Screen/TeamFrame.h"

#include "Screen/Team.pb.h"

namespace screen {
namespace {

void PutInt32(std::byte* out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    out[0] = static_cast<std::byte>(bits >> 24);
    out[1] = static_cast<std::byte>(bits >> 16);
    out[2] = static_cast<std::byte>(bits >> 8);
    out[3] = static_cast<std::byte>(bits);
}

std::int32_t GetInt32(const std::byte* in) {
    const std::uint32_t bits =
        std::to_integer<std::uint32_t>(in[0]) << 24 | std::to_integer<std::uint32_t>(in[1]) << 16 |
        std::to_integer<std::uint32_t>(in[2]) << 8 | std::to_integer<std::uint32_t>(in[3]);
    return static_cast<std::int32_t>(bits);
}

template <std::size_t N>
std::array<std::byte, N * 4> EncodeInts(const std::array<std::int32_t, N>& values) {
    std::array<std::byte, N * 4> bytes{};
    for (std::size_t i = 0; i < N; ++i) {
        PutInt32(bytes.data() + i * 4, values[i]);
    }
    return bytes;
}

}  // namespace

TeamHeaderCheck CheckTeamRequestHeader(const TeamRequestHeader& header) {
    if (header.msgLen > kTeamMaxMsgLen || header.dataLen > kTeamMaxDataLen) {
        return TeamHeaderCheck::OverLimit;
    }
    if (header.msgLen < 0) {
        return TeamHeaderCheck::NegativeMsgLen;
    }
    return TeamHeaderCheck::Ok;
}

std::int32_t TeamReplyCmd(std::int32_t request_cmd) {
    if (request_cmd == qor3::HEART_BEAT) {
        return request_cmd;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(request_cmd) + 1U);
}

bool IsTeamPushCmd(std::int32_t cmd) {
    return cmd == qor3::PUSH_TEAM_SCREEN || cmd == qor3::PUSH_TEAM_SCREEN_STATUS;
}

std::array<std::byte, kTeamRequestHeaderSize> EncodeTeamRequestHeader(const TeamRequestHeader& header) {
    return EncodeInts<4>({header.cmd, header.seq, header.msgLen, header.dataLen});
}

std::array<std::byte, kTeamReplyHeaderSize> EncodeTeamReplyHeader(const TeamReplyHeader& header) {
    return EncodeInts<5>({header.cmd, header.seq, header.code, header.msgLen, header.dataLen});
}

std::array<std::byte, kTeamPushHeaderSize> EncodeTeamPushHeader(const TeamPushHeader& header) {
    return EncodeInts<4>({header.cmd, header.seq, header.msgLen, header.dataLen});
}

TeamRequestHeader DecodeTeamRequestHeader(std::span<const std::byte, kTeamRequestHeaderSize> bytes) {
    return {GetInt32(&bytes[0]), GetInt32(&bytes[4]), GetInt32(&bytes[8]), GetInt32(&bytes[12])};
}

TeamReplyHeader DecodeTeamReplyHeader(std::span<const std::byte, kTeamReplyHeaderSize> bytes) {
    return {GetInt32(&bytes[0]), GetInt32(&bytes[4]), GetInt32(&bytes[8]), GetInt32(&bytes[12]),
            GetInt32(&bytes[16])};
}

TeamPushHeader DecodeTeamPushHeader(std::span<const std::byte, kTeamPushHeaderSize> bytes) {
    return {GetInt32(&bytes[0]), GetInt32(&bytes[4]), GetInt32(&bytes[8]), GetInt32(&bytes[12])};
}

std::string SerializeTeamException(std::int32_t cmd, std::int32_t type) {
    qor3::STCException exception;
    exception.set_cmd(cmd);
    // A refusal may carry a code outside ExceptionType; it travels as the number it is.
    exception.GetReflection()->SetEnumValue(&exception, exception.GetDescriptor()->FindFieldByName("type"),
                                            type);
    return exception.SerializePartialAsString();
}

}  // namespace screen
