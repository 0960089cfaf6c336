#include "TeamScreenClient.h"

#include <span>

namespace screen::test {

std::optional<ReplyFrame> TeamScreenClient::Call(std::int32_t cmd,
                                                 const google::protobuf::MessageLite& message) {
    client_.SendRequest(cmd, next_seq_++, message);
    std::optional<ReplyFrame> reply;
    while (!reply) {
        if (!ReadFrame(5000, reply)) {
            return std::nullopt;
        }
    }
    return reply;
}

bool TeamScreenClient::Login(std::int32_t num, std::int32_t width, std::int32_t height) {
    qor3::TeamLoginReq login;
    login.set_num(num);
    login.set_w(width);
    login.set_h(height);
    const std::optional<ReplyFrame> reply = Call(qor3::TEAM_LOGIN, login);
    qor3::TeamLoginRes answer;
    return reply && reply->header.code == 0 && answer.ParseFromString(reply->body) && answer.num() == 0;
}

std::optional<PushFrame> TeamScreenClient::NextPush(int time_out_ms) {
    std::optional<ReplyFrame> reply;
    while (pushes_.empty()) {
        if (!ReadFrame(time_out_ms, reply)) {
            return std::nullopt;
        }
    }
    PushFrame push = std::move(pushes_.front());
    pushes_.pop_front();
    return push;
}

std::optional<PushFrame> TeamScreenClient::NextPushWhere(const std::function<bool(const PushFrame&)>& wanted,
                                                         int time_out_ms) {
    std::optional<PushFrame> push;
    do {
        push = NextPush(time_out_ms);
    } while (push && !wanted(*push));
    return push;
}

std::optional<PushFrame> TeamScreenClient::NextStatusPush(int time_out_ms) {
    return NextPushWhere(
        [](const PushFrame& push) { return push.header.cmd == qor3::PUSH_TEAM_SCREEN_STATUS; }, time_out_ms);
}

bool TeamScreenClient::NoPushWithin(int time_out_ms) {
    return pushes_.empty() && client_.StaysQuiet(time_out_ms);
}

bool TeamScreenClient::ReadFrame(int time_out_ms, std::optional<ReplyFrame>& reply) {
    const std::optional<std::string> cmd_bytes = client_.ReadBytes(4, time_out_ms);
    if (!cmd_bytes) {
        return false;
    }
    const auto* raw = reinterpret_cast<const unsigned char*>(cmd_bytes->data());
    const auto cmd = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw[0]) << 24 |
                                               static_cast<std::uint32_t>(raw[1]) << 16 |
                                               static_cast<std::uint32_t>(raw[2]) << 8 | raw[3]);
    const bool is_push = IsTeamPushCmd(cmd);
    const std::size_t header_size = is_push ? kTeamPushHeaderSize : kTeamReplyHeaderSize;
    const std::optional<std::string> rest = client_.ReadBytes(header_size - 4, time_out_ms);
    if (!rest) {
        return false;
    }
    const std::string header = *cmd_bytes + *rest;
    if (is_push) {
        PushFrame push;
        push.header = DecodeTeamPushHeader(
            std::as_bytes(std::span<const char, kTeamPushHeaderSize>(header.data(), kTeamPushHeaderSize)));
        const std::optional<std::string> body =
            client_.ReadBytes(static_cast<std::size_t>(push.header.msgLen), time_out_ms);
        if (!body) {
            return false;
        }
        push.body = *body;
        const std::optional<std::string> data =
            client_.ReadBytes(static_cast<std::size_t>(push.header.dataLen), time_out_ms);
        if (!data) {
            return false;
        }
        push.data = *data;
        pushes_.push_back(std::move(push));
        return true;
    }
    ReplyFrame frame;
    frame.header = DecodeTeamReplyHeader(
        std::as_bytes(std::span<const char, kTeamReplyHeaderSize>(header.data(), kTeamReplyHeaderSize)));
    const std::optional<std::string> body =
        client_.ReadBytes(static_cast<std::size_t>(frame.header.msgLen), time_out_ms);
    if (!body) {
        return false;
    }
    frame.body = *body;
    const std::optional<std::string> data =
        client_.ReadBytes(static_cast<std::size_t>(frame.header.dataLen), time_out_ms);
    if (!data) {
        return false;
    }
    frame.data = *data;
    reply = std::move(frame);
    return true;
}

qor3::TeamScreenStatusPb StatusOf(const PushFrame& push) {
    qor3::PushTeamScreenStatus message;
    message.ParsePartialFromString(push.body);
    return message.status();
}

qor3::TeamScreenStatusPb StatusOf(const ReplyFrame& reply) {
    qor3::TeamScreenStatusRes message;
    message.ParsePartialFromString(reply.body);
    return message.status();
}

}  // namespace screen::test
