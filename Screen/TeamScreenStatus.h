#pragma once
// What the status answer and the status push tell a group screen, and how a group screen is named in the
// lists: both read the mode and the online group screens the same way.

#include <memory>
#include <string>
#include <vector>

#include "Screen/Team.pb.h"
#include "Screen/TeamServerState.h"

namespace screen {

// The peer address of the group screen's current connection as its socket reports it; empty once the
// connection is gone.
std::string TeamScreenAddress(const TTeamScreen& screen);

// mode; in compare mode the compared groups in ascending order; in broadcast the source and one entry per
// online group screen (ascending); in every other mode nothing more.
void FillTeamScreenStatus(qor3::TeamScreenStatusPb& status, const ScreenModeState& mode,
                          const std::vector<std::shared_ptr<TTeamScreen>>& online_screens);

// Adds {num, address in UTF-8} and returns it.
const qor3::TeamPb& AddTeamPb(google::protobuf::RepeatedPtrField<qor3::TeamPb>& teams,
                              const TTeamScreen& screen);

}  // namespace screen
