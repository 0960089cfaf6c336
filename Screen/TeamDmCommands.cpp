// The group-screen server's own commands: a group screen's login, logout and status query, and a casting
// phone's login, which Skylo judges by its projection code.

#include <google/protobuf/message.h>

#include "Common/HostBuild.h"
#include "Common/SysConfig.h"
#include "Screen/Projection.pb.h"
#include "Screen/SkyloHandOff.h"
#include "Screen/Team.pb.h"
#include "Screen/TeamDm.h"
#include "Screen/TeamScreenStatus.h"
#include "platform/log/Log.h"
#include "platform/mainthread/MainThread.h"

namespace screen {
namespace {

template <typename Request>
const Request& RequestAs(const google::protobuf::Message& request) {
    const Request* typed = google::protobuf::DynamicCastToGenerated<Request>(&request);
    if (typed == nullptr) {
        throw TQorException(qor3::SYSTEM, "request of an unexpected type");
    }
    return *typed;
}

bool TeamAccessAllowed() {
    if (common::CurrentHostBuild() == common::HostBuild::Orvel) {
        return true;
    }
    return common::SysConfig != nullptr && common::SysConfig->HasTeam;
}

}  // namespace

void TTeamDm::OnTeamLogin() {
    Register(
        qor3::TEAM_LOGIN, qor3::TeamLoginReq::descriptor(),
        MakeRecvCallback([this](const QString&, std::shared_ptr<TUserBase>& user,
                                const google::protobuf::Message& request, std::istream*,
                                std::unique_ptr<google::protobuf::Message>& reply,
                                std::vector<std::filesystem::path>&) { TeamLogin(user, request, reply); }));
}

void TTeamDm::OnTeamLogout() {
    Register(qor3::TEAM_LOGOUT, qor3::TeamLogoutReq::descriptor(),
             MakeRecvCallback([this](const QString&, std::shared_ptr<TUserBase>& user,
                                     const google::protobuf::Message&, std::istream*,
                                     std::unique_ptr<google::protobuf::Message>&,
                                     std::vector<std::filesystem::path>&) { TeamLogout(user); }));
}

void TTeamDm::OnGetTeamScreenStatus() {
    Register(
        qor3::GET_TEAM_SCREEN_STATUS, qor3::TeamScreenStatusReq::descriptor(),
        MakeRecvCallback([this](const QString&, std::shared_ptr<TUserBase>&, const google::protobuf::Message&,
                                std::istream*, std::unique_ptr<google::protobuf::Message>& reply,
                                std::vector<std::filesystem::path>&) { GetTeamScreenStatus(reply); }));
}

void TTeamDm::OnProjectionLogin() {
    Register(projection::LOGIN, projection::LoginReq::descriptor(),
             MakeRecvCallback([this](const QString& peer_ip, std::shared_ptr<TUserBase>& user,
                                     const google::protobuf::Message& request, std::istream*,
                                     std::unique_ptr<google::protobuf::Message>& reply,
                                     std::vector<std::filesystem::path>&) {
                 ProjectionLogin(peer_ip, user, request, reply);
             }));
}

void TTeamDm::TeamLogin(std::shared_ptr<TUserBase>& user, const google::protobuf::Message& request,
                        std::unique_ptr<google::protobuf::Message>& reply) {
    const auto& login = RequestAs<qor3::TeamLoginReq>(request);
    if (!TeamAccessAllowed()) {
        throw TQorException(qor3::UNKNOW, "不允许小组接入");
    }
    const std::shared_ptr<TTeamScreen> screen =
        State().FindOrAddTeamScreen(login.num(), login.w(), login.h());
    user = screen;
    auto answer = std::make_unique<qor3::TeamLoginRes>();
    answer->set_num(0);
    reply = std::move(answer);
    // The dispatcher ties the screen to this connection after the handler returns; the follow-up starts
    // then, so the list reaches the connection that logged in, also when a second one takes the number.
    RunAfterDispatch([this, screen] { StartLoginFollowUp(screen); });
}

void TTeamDm::StartLoginFollowUp(const std::shared_ptr<TTeamScreen>& screen) {
    follow_ups_.Post([this, screen] {
        SendTeamScreens();
        RefreshScreenForm();
        follow_ups_.PostAfter(timing_.login_follow_up_delay, [this, screen] {
            const ScreenModeState mode = State().ScreenMode();
            if (mode.ScreenMode == kScreenModeBroadcast ||
                (mode.ScreenMode == kScreenModeCompare && mode.CompareSet.contains(screen->Num))) {
                SendTeamScreenStatus();
            }
        });
    });
}

void TTeamDm::RefreshScreenForm() {
    if (State().ScreenForm() == nullptr || !screen_form_.update_view) {
        return;
    }
    // Visibility is read on the main thread too: the dialog is a widget of that thread.
    platform::mainthread::Synchronize(
        [this] {
            TScreenForm* form = State().ScreenForm();
            if (form != nullptr && (!screen_form_.is_visible || screen_form_.is_visible(*form))) {
                screen_form_.update_view(*form);
            }
        },
        stopping_.get_token());
}

void TTeamDm::TeamLogout(const std::shared_ptr<TUserBase>& user) {
    if (user) {
        RefreshScreenForm();
    }
}

void TTeamDm::GetTeamScreenStatus(std::unique_ptr<google::protobuf::Message>& reply) const {
    auto answer = std::make_unique<qor3::TeamScreenStatusRes>();
    FillTeamScreenStatus(*answer->mutable_status(), State().ScreenMode(), State().OnlineTeamScreens());
    reply = std::move(answer);
}

void TTeamDm::ProjectionLogin(const QString& peer_ip, std::shared_ptr<TUserBase>& user,
                              const google::protobuf::Message& request,
                              std::unique_ptr<google::protobuf::Message>& reply) {
    const auto& login = RequestAs<projection::LoginReq>(request);
    const QString nickname = QString::fromStdString(login.nickname());
    const QString phone = QString::fromStdString(login.phone());
    const QString key = QString::fromStdString(login.key());

    std::int32_t code = -1;
    // No text matches while Skylo has no code, so an empty key is refused without asking; a key longer than a
    // hand-off carries is refused too. The key itself is never logged.
    if (key.isEmpty()) {
        platform::log::Debug("casting phone login refused: no projection code");
    } else if (key.size() > kSkyloTextMaxCodeUnits) {
        platform::log::Debug("casting phone login refused: projection code too long");
    } else if (const platform::bus::HWND skylo = FindSkyloForm(); skylo == platform::bus::kNoWindow) {
        platform::log::Debug("casting phone login refused: Skylo is not running");
    } else if (SendSkyloText(skylo, SKYLO_COPY_CHECK_CODE, key, kSkyloTimeoutMs) == 1) {
        code = 0;
    } else {
        platform::log::Debug("casting phone login refused by Skylo");
    }
    if (code == 0) {
        user = State().FindOrAddProjectionist(nickname, phone, peer_ip);
    }
    auto answer = std::make_unique<projection::LoginRes>();
    answer->set_code(code);
    reply = std::move(answer);
}

}  // namespace screen
