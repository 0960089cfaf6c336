// Pushes to the group screens and the hand-offs to Skylo: the list of online group screens, the screen
// status, and Skylo's desktop-push targets.

#include <exception>
#include <system_error>

#include <google/protobuf/message.h>

#include "Common/HostBuild.h"
#include "Screen/CompactJson.h"
#include "Screen/SkyloHandOff.h"
#include "Screen/Team.pb.h"
#include "Screen/TeamDm.h"
#include "Screen/TeamScreenStatus.h"
#include "platform/log/Log.h"

namespace screen {
namespace {

// Where a group screen receives the teacher's desktop.
QString TeamVideoUrl(const std::string& address) {
    return QStringLiteral("rtsp://") + QString::fromStdString(address) + QStringLiteral(":5000/");
}

}  // namespace

void TTeamDm::EmitToTeamAll(std::int32_t cmd, std::unique_ptr<google::protobuf::Message> message,
                            std::unique_ptr<std::vector<std::filesystem::path>> files) {
    // Called from the main thread, the follow-ups and the watchdog: nothing may escape into them.
    try {
        auto push = std::make_shared<TeamPush>();
        push->cmd = cmd;
        if (message) {
            push->body = message->SerializePartialAsString();
        }
        if (files) {
            for (const std::filesystem::path& file : *files) {
                std::error_code error;
                if (!std::filesystem::is_regular_file(file, error)) {
                    platform::log::Writef(platform::log::Level::Debug, "push %d not sent: %s is missing", cmd,
                                          file.c_str());
                    return;
                }
            }
            push->files = std::move(*files);
        }
        std::vector<std::shared_ptr<TTeamScreen>> screens = State().OnlineTeamScreens();
        platform::log::Writef(platform::log::Level::Debug, "push %d to %zu group screens", cmd,
                              screens.size());
        push_queue_.EnqueueAll(screens, push);
    } catch (const std::exception& error) {
        platform::log::Writef(platform::log::Level::Error, "push %d failed: %s", cmd, error.what());
    }
}

void TTeamDm::SendTeamScreens() {
    auto message = std::make_unique<qor3::PushTeamScreen>();
    QStringList allowed;
    for (const std::shared_ptr<TTeamScreen>& screen : State().OnlineTeamScreens()) {
        const qor3::TeamPb& team = AddTeamPb(*message->mutable_teams(), *screen);
        allowed << CompactJsonObject({
            {QStringLiteral("ip"), QString::fromStdString(team.ip())},
            {QStringLiteral("name"), QString::number(screen->Num) + QStringLiteral(" 组")},
        });
    }
    EmitToTeamAll(qor3::PUSH_TEAM_SCREEN, std::move(message), nullptr);

    const platform::bus::HWND skylo = FindSkyloFormAnyCaption();
    if (skylo == platform::bus::kNoWindow) {
        return;
    }
    // The answer does not matter, nor does its absence: nothing is retried.
    SendSkyloText(skylo, SKYLO_COPY_ALLOW_LIST, CompactJsonArray(allowed), kSkyloAllowListTimeoutMs);
}

void TTeamDm::SendTeamScreenStatus() {
    const std::lock_guard guard(status_push_mutex_);
    auto message = std::make_unique<qor3::PushTeamScreenStatus>();
    FillTeamScreenStatus(*message->mutable_status(), State().ScreenMode(), State().OnlineTeamScreens());
    EmitToTeamAll(qor3::PUSH_TEAM_SCREEN_STATUS, std::move(message), nullptr);
}

void TTeamDm::SendRtspList(const QString& device_name) {
    const platform::bus::HWND skylo = FindSkyloForm();
    if (skylo == platform::bus::kNoWindow) {
        return;
    }
    const ScreenModeState mode = State().ScreenMode();
    if (mode.ScreenMode != kScreenModeBroadcast || mode.SyncScreen != 0) {
        SendSkyloCommand(skylo, SKYLO_CMD_PUSH_CLEAR, kSkyloTimeoutMs);
        return;
    }
    QStringList targets;
    if (common::CurrentHostBuild() == common::HostBuild::Kelvane) {
        targets << CompactJsonString(device_name);
    }
    for (const std::shared_ptr<TTeamScreen>& screen : State().OnlineTeamScreens()) {
        targets << CompactJsonString(TeamVideoUrl(TeamScreenAddress(*screen)));
    }
    SendSkyloText(skylo, SKYLO_COPY_PUSH_TARGETS, CompactJsonArray(targets), kSkyloTimeoutMs);
}

}  // namespace screen
