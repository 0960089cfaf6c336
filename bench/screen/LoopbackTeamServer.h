#pragma once
// The group-screen server of the benchmarks: the program's commands on a free loopback port, listening.

#include <memory>

#include "Screen/TeamDm.h"

namespace screen::bench {

inline std::unique_ptr<TTeamDm> StartLoopbackServer(TeamServerState& state) {
    TeamDmOptions options;
    options.port = 0;
    options.bind_address = "127.0.0.1";
    options.state = &state;
    auto server = std::make_unique<TTeamDm>(std::move(options));
    server->Activate();
    return server;
}

}  // namespace screen::bench
