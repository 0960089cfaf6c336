#include "Screen/TeamServerState.h"

namespace screen {

std::shared_ptr<TTeamScreen> TeamServerState::FindOrAddTeamScreen(std::int32_t num, std::int32_t width,
                                                                  std::int32_t height) {
    const std::lock_guard guard(mutex_);
    std::shared_ptr<TTeamScreen>& slot = TeamScreenMap[static_cast<std::uint32_t>(num)];
    if (!slot) {
        slot = std::make_shared<TTeamScreen>(num, width, height);
    }
    return slot;
}

std::shared_ptr<TTeamScreen> TeamServerState::FindTeamScreen(std::int32_t num) const {
    const std::lock_guard guard(mutex_);
    const auto found = TeamScreenMap.find(static_cast<std::uint32_t>(num));
    return found == TeamScreenMap.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<TTeamScreen>> TeamServerState::TeamScreens() const {
    const std::lock_guard guard(mutex_);
    std::vector<std::shared_ptr<TTeamScreen>> screens;
    screens.reserve(TeamScreenMap.size());
    for (const auto& [num, screen] : TeamScreenMap) {
        screens.push_back(screen);
    }
    return screens;
}

std::vector<std::shared_ptr<TTeamScreen>> TeamServerState::OnlineTeamScreens() const {
    std::vector<std::shared_ptr<TTeamScreen>> screens = TeamScreens();
    std::erase_if(screens, [](const std::shared_ptr<TTeamScreen>& screen) { return !screen->IsOnline(); });
    return screens;
}

bool TeamServerState::HasTeamScreens() const {
    const std::lock_guard guard(mutex_);
    return !TeamScreenMap.empty();
}

std::shared_ptr<TProjectionist> TeamServerState::FindOrAddProjectionist(const QString& nickname,
                                                                        const QString& phone,
                                                                        const QString& ip) {
    const std::lock_guard guard(mutex_);
    std::shared_ptr<TProjectionist>& slot = ProjectionistMap[ip];
    if (!slot) {
        slot = std::make_shared<TProjectionist>(nickname, phone, ip);
    }
    return slot;
}

std::shared_ptr<TProjectionist> TeamServerState::FindProjectionist(const QString& ip) const {
    const std::lock_guard guard(mutex_);
    const auto found = ProjectionistMap.find(ip);
    return found == ProjectionistMap.end() ? nullptr : found->second;
}

ScreenModeState TeamServerState::ScreenMode() const {
    const std::lock_guard guard(mutex_);
    return mode_;
}

void TeamServerState::SetScreenMode(const ScreenModeState& mode) {
    const std::lock_guard guard(mutex_);
    mode_ = mode;
}

void TeamServerState::ResetScreenMode() {
    SetScreenMode(ScreenModeState{});
}

TScreenForm* TeamServerState::ScreenForm() const {
    const std::lock_guard guard(mutex_);
    return screen_form_;
}

void TeamServerState::SetScreenForm(TScreenForm* form) {
    const std::lock_guard guard(mutex_);
    screen_form_ = form;
}

TeamServerState& ProgramTeamServerState() {
    static TeamServerState state;
    return state;
}

}  // namespace screen
