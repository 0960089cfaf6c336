#pragma once
// Replies and pushes on a team connection, each queued as one frame: header, body, then each file whole in
// list order. Queuing never waits on the socket; the connection's own thread writes the frames out in order.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "Screen/SocketConnection.h"
#include "Screen/TeamFrame.h"
#include "Screen/UserBase.h"

namespace screen {

// Total size of the files as dataLen; throws when a file cannot be examined or the total exceeds 32 bits.
std::int32_t TeamFilesSize(const std::vector<std::filesystem::path>& files);

// header.msgLen and header.dataLen must match body and files. False when the connection has ended.
bool QueueTeamReply(SocketConnection& connection, const TeamReplyHeader& header, std::string_view body,
                    const std::vector<std::filesystem::path>& files);

enum class TeamPushResult { Queued, Offline };

// One push to the peer's current connection with the peer's next push number; the caller holds user.Lock, so
// the numbers go out in the order the pushes were queued. A peer without a connection gets nothing and keeps
// its number; a push the connection refuses still used the number up.
TeamPushResult QueueTeamPush(TUserBase& user, std::int32_t cmd, std::string_view body,
                             const std::vector<std::filesystem::path>& files);

}  // namespace screen
