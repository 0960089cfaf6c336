#pragma once
// Unix-socket steps of the bus: listening for an endpoint, connecting to one, and the peer check both sides
// make (only our own user may talk to us).

#include <filesystem>
#include <optional>

#include "platform/bus/UniqueFd.h"

namespace platform::bus {

// A non-blocking listening socket at path (a stale one there is replaced); nullopt with errno set on failure.
std::optional<UniqueFd> ListenAt(const std::filesystem::path& path);
// A non-blocking connection to path whose peer is of our user; nullopt when there is none or it is foreign.
std::optional<UniqueFd> ConnectTo(const std::filesystem::path& path);
bool PeerIsOurUser(int fd);

}  // namespace platform::bus
