#include "TeamTestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace screen::test {

TeamTestClient::TeamTestClient(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        throw std::runtime_error("socket failed");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        throw std::runtime_error("connect to 127.0.0.1 failed");
    }
    const int no_delay = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &no_delay, sizeof no_delay);
}

TeamTestClient::~TeamTestClient() {
    Close();
}

void TeamTestClient::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void TeamTestClient::SendRaw(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            throw std::runtime_error("send failed");
        }
        done += static_cast<std::size_t>(sent);
    }
}

void TeamTestClient::SendRequest(std::int32_t cmd, std::int32_t seq, const std::string& body,
                                 const std::string& data) {
    const auto header = EncodeTeamRequestHeader(
        {cmd, seq, static_cast<std::int32_t>(body.size()), static_cast<std::int32_t>(data.size())});
    std::string frame(reinterpret_cast<const char*>(header.data()), header.size());
    frame += body;
    frame += data;
    SendRaw(frame);
}

void TeamTestClient::SendRequest(std::int32_t cmd, std::int32_t seq,
                                 const google::protobuf::MessageLite& message) {
    SendRequest(cmd, seq, message.SerializePartialAsString());
}

std::optional<std::string> TeamTestClient::ReadBytes(std::size_t count, int time_out_ms) {
    std::string bytes(count, '\0');
    std::size_t done = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(time_out_ms);
    while (done < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        pollfd entry{fd_, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        const ssize_t got = ::recv(fd_, bytes.data() + done, count - done, 0);
        if (got <= 0) {
            return std::nullopt;
        }
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

std::optional<ReplyFrame> TeamTestClient::ReadReply(int time_out_ms) {
    const std::optional<std::string> header_bytes = ReadBytes(kTeamReplyHeaderSize, time_out_ms);
    if (!header_bytes) {
        return std::nullopt;
    }
    ReplyFrame frame;
    frame.header = DecodeTeamReplyHeader(std::as_bytes(
        std::span<const char, kTeamReplyHeaderSize>(header_bytes->data(), kTeamReplyHeaderSize)));
    if (frame.header.msgLen < 0 || frame.header.dataLen < 0) {
        return std::nullopt;
    }
    const std::optional<std::string> body =
        ReadBytes(static_cast<std::size_t>(frame.header.msgLen), time_out_ms);
    const std::optional<std::string> data =
        ReadBytes(static_cast<std::size_t>(frame.header.dataLen), time_out_ms);
    if (!body || !data) {
        return std::nullopt;
    }
    frame.body = *body;
    frame.data = *data;
    return frame;
}

std::optional<PushFrame> TeamTestClient::ReadPush(int time_out_ms) {
    const std::optional<std::string> header_bytes = ReadBytes(kTeamPushHeaderSize, time_out_ms);
    if (!header_bytes) {
        return std::nullopt;
    }
    PushFrame frame;
    frame.header = DecodeTeamPushHeader(
        std::as_bytes(std::span<const char, kTeamPushHeaderSize>(header_bytes->data(), kTeamPushHeaderSize)));
    if (frame.header.msgLen < 0) {
        return std::nullopt;
    }
    const std::optional<std::string> body =
        ReadBytes(static_cast<std::size_t>(frame.header.msgLen), time_out_ms);
    if (!body) {
        return std::nullopt;
    }
    frame.body = *body;
    return frame;
}

std::optional<ReplyFrame> TeamTestClient::Call(std::int32_t cmd, std::int32_t seq,
                                               const google::protobuf::MessageLite& message) {
    SendRequest(cmd, seq, message);
    return ReadReply();
}

std::optional<ReplyFrame> TeamTestClient::Call(std::int32_t cmd, std::int32_t seq, const std::string& body) {
    SendRequest(cmd, seq, body);
    return ReadReply();
}

bool TeamTestClient::WaitClosed(int time_out_ms) {
    pollfd entry{fd_, POLLIN, 0};
    if (::poll(&entry, 1, time_out_ms) <= 0) {
        return false;
    }
    char byte = 0;
    return ::recv(fd_, &byte, 1, 0) <= 0;
}

bool TeamTestClient::StaysQuiet(int time_out_ms) {
    pollfd entry{fd_, POLLIN, 0};
    return ::poll(&entry, 1, time_out_ms) == 0;
}

std::string Hex(const std::string& text) {
    std::string bytes;
    std::string digits;
    for (const char c : text) {
        if (c == ' ') {
            continue;
        }
        digits += c;
        if (digits.size() == 2) {
            bytes += static_cast<char>(std::stoi(digits, nullptr, 16));
            digits.clear();
        }
    }
    return bytes;
}

std::string ToHex(const std::string& bytes) {
    std::string text;
    char buffer[4] = {};
    for (const unsigned char byte : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X ", byte);
        text += buffer;
    }
    if (!text.empty()) {
        text.pop_back();
    }
    return text;
}

}  // namespace screen::test
