#pragma once
// A group screen (or phone) for the tests: replies and pushes arrive on one connection in any order, so every
// read sorts them: a reply is returned, pushes met on the way are kept for NextPush.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "Screen/Team.pb.h"
#include "TeamTestClient.h"

namespace screen::test {

class TeamScreenClient {
  public:
    explicit TeamScreenClient(std::uint16_t port) : client_(port) {}

    // Sends a request and returns its reply.
    std::optional<ReplyFrame> Call(std::int32_t cmd, const google::protobuf::MessageLite& message);
    // TEAM_LOGIN; true when answered with TeamLoginRes num 0.
    bool Login(std::int32_t num, std::int32_t width = 1920, std::int32_t height = 1080);
    std::optional<PushFrame> NextPush(int time_out_ms = 5000);
    // The next push that `wanted` accepts; the ones before it are dropped.
    std::optional<PushFrame> NextPushWhere(const std::function<bool(const PushFrame&)>& wanted,
                                           int time_out_ms = 5000);
    std::optional<PushFrame> NextStatusPush(int time_out_ms = 5000);
    // True when no push is kept and none arrives within time_out_ms.
    bool NoPushWithin(int time_out_ms);
    // Pushes read on the way to a reply and not yet taken by NextPush.
    std::size_t PushesKept() const { return pushes_.size(); }
    void Close() { client_.Close(); }

    TeamTestClient& Raw() { return client_; }

  private:
    // One frame of either kind; false when none came in time.
    bool ReadFrame(int time_out_ms, std::optional<ReplyFrame>& reply);

    TeamTestClient client_;
    std::int32_t next_seq_ = 1;
    std::deque<PushFrame> pushes_;
};

qor3::TeamScreenStatusPb StatusOf(const PushFrame& push);
qor3::TeamScreenStatusPb StatusOf(const ReplyFrame& reply);

}  // namespace screen::test
