#pragma once
// Writing replies and pushes on a team connection. The caller of WriteTeamReply holds the peer's write lock
// when the connection has a logged-in peer; WriteTeamPush takes the lock itself and gives up when it is held;
// WriteTeamPushHoldingLock leaves the lock to its caller.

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

// Header, body, then each file whole in list order. header.msgLen and header.dataLen must match body and
// files.
void WriteTeamReply(SocketConnection& connection, const TeamReplyHeader& header, std::string_view body,
                    const std::vector<std::filesystem::path>& files);

enum class TeamPushResult { Written, LockBusy, Offline };

// One push to the peer's current connection with the peer's next push number. A busy lock or a peer without a
// connection writes nothing and leaves the number where it is; a failing write still used the number up.
TeamPushResult WriteTeamPush(TUserBase& user, std::int32_t cmd, std::string_view body,
                             const std::vector<std::filesystem::path>& files);
// The same for a caller that already holds user.Lock (LockBusy is never the result).
TeamPushResult WriteTeamPushHoldingLock(TUserBase& user, std::int32_t cmd, std::string_view body,
                                        const std::vector<std::filesystem::path>& files);

}  // namespace screen
