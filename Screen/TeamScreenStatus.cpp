#include "Screen/TeamScreenStatus.h"

namespace screen {

std::string TeamScreenAddress(const TTeamScreen& screen) {
    const std::shared_ptr<SocketConnection> connection = screen.Context();
    return connection ? connection->PeerIp() : std::string();
}

const qor3::TeamPb& AddTeamPb(google::protobuf::RepeatedPtrField<qor3::TeamPb>& teams,
                              const TTeamScreen& screen) {
    qor3::TeamPb* team = teams.Add();
    team->set_num(screen.Num);
    team->set_ip(TeamScreenAddress(screen));
    return *team;
}

void FillTeamScreenStatus(qor3::TeamScreenStatusPb& status, const ScreenModeState& mode,
                          const std::vector<std::shared_ptr<TTeamScreen>>& online_screens) {
    status.set_mode(mode.ScreenMode);
    if (mode.ScreenMode == kScreenModeCompare) {
        for (const std::int32_t num : mode.CompareSet) {
            status.add_ids(num);
        }
    } else if (mode.ScreenMode == kScreenModeBroadcast) {
        status.add_ids(mode.SyncScreen);
        for (const std::shared_ptr<TTeamScreen>& screen : online_screens) {
            AddTeamPb(*status.mutable_teams(), *screen);
        }
    }
}

}  // namespace screen
