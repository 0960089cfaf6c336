#pragma once
// The group-screen server's program-wide state: the registries of logged-in peers and the screen mode with
// its parameters. Connection threads, push tasks, the watchdog and the dialog all touch it, so every access
// goes through one mutex and readers get copies to walk.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <QString>

#include "Screen/Projectionist.h"
#include "Screen/TeamScreen.h"

namespace screen {

class TScreenForm;

// ScreenMode values.
inline constexpr std::int32_t kScreenModeEachAlone = 1;
inline constexpr std::int32_t kScreenModeMainOnly = 2;
inline constexpr std::int32_t kScreenModeBroadcast = 3;
inline constexpr std::int32_t kScreenModeCompare = 4;

// The mode and its parameters, read and written together so no reader sees a half-changed mode.
struct ScreenModeState {
    std::int32_t ScreenMode = kScreenModeEachAlone;
    std::int32_t SyncScreen = 0;        // broadcast source: 0 the main screen, else a group number
    std::set<std::int32_t> CompareSet;  // ascending group numbers shown side by side
    bool operator==(const ScreenModeState&) const = default;
};

class TeamServerState {
  public:
    // The group screen with this number, created with the given size when it is new; an existing one is
    // returned unchanged (its size stays that of its first login).
    std::shared_ptr<TTeamScreen> FindOrAddTeamScreen(std::int32_t num, std::int32_t width,
                                                     std::int32_t height);
    std::shared_ptr<TTeamScreen> FindTeamScreen(std::int32_t num) const;
    // Every group screen, in ascending (unsigned) group number; OnlineTeamScreens only those with a
    // connection.
    std::vector<std::shared_ptr<TTeamScreen>> TeamScreens() const;
    std::vector<std::shared_ptr<TTeamScreen>> OnlineTeamScreens() const;
    bool HasTeamScreens() const;

    // The phone admitted from this address, created with the given texts when it is new.
    std::shared_ptr<TProjectionist> FindOrAddProjectionist(const QString& nickname, const QString& phone,
                                                           const QString& ip);
    std::shared_ptr<TProjectionist> FindProjectionist(const QString& ip) const;

    ScreenModeState ScreenMode() const;
    void SetScreenMode(const ScreenModeState& mode);
    // Back to each screen alone, source 0 and no compared groups, as one change.
    void ResetScreenMode();

    TScreenForm* ScreenForm() const;
    void SetScreenForm(TScreenForm* form);

  private:
    mutable std::mutex mutex_;
    // Unsigned keys: that is the order in which the registry is walked.
    std::map<std::uint32_t, std::shared_ptr<TTeamScreen>> TeamScreenMap;
    std::map<QString, std::shared_ptr<TProjectionist>> ProjectionistMap;
    ScreenModeState mode_;
    TScreenForm* screen_form_ = nullptr;
};

// The one state of the program, created empty on first use and kept until the program ends.
TeamServerState& ProgramTeamServerState();

}  // namespace screen
