// The start thread: the server listens only once Skylo runs, and while compare mode or the broadcast of a
// group screen shows pictures in Skylo's player window, it falls back to each screen alone when that window
// is gone for longer than the watchdog's grace.

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>

#include "Screen/SkyloHandOff.h"
#include "Screen/TeamDm.h"
#include "platform/log/Log.h"
#include "platform/mainthread/MainThread.h"

namespace screen {
namespace {

bool Running(const std::stop_token& stop) {
    return TeamServerRunning.load() == 1 && !stop.stop_requested();
}

bool ShowsPlayerWindow(const ScreenModeState& mode) {
    return mode.ScreenMode == kScreenModeCompare ||
           (mode.ScreenMode == kScreenModeBroadcast && mode.SyncScreen != 0);
}

}  // namespace

void TTeamDm::Start() {
    std::call_once(start_once_, [this] {
        start_thread_ = std::thread([this, stop = stopping_.get_token()] { RunStartThread(stop); });
    });
}

bool TTeamDm::Sleep(std::chrono::milliseconds duration, std::stop_token stop) const {
    if (timing_.sleep) {
        return timing_.sleep(duration, stop);
    }
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    return !wake.wait_for(lock, stop, duration, [] { return false; });
}

void TTeamDm::RunStartThread(std::stop_token stop) {
    try {
        while (FindSkyloFormAnyCaption() == platform::bus::kNoWindow) {
            if (!Running(stop) || !Sleep(timing_.skylo_poll, stop)) {
                TcpServer.Deactivate();
                return;
            }
        }
        if (!SwitchOnListener(stop)) {
            return;
        }
        WatchPlayerWindow(stop);
        TcpServer.Deactivate();
    } catch (const std::exception& error) {
        platform::log::Writef(platform::log::Level::Error, "group-screen start thread ended: %s",
                              error.what());
    }
}

bool TTeamDm::SwitchOnListener(std::stop_token stop) {
    std::string failure;
    bool switched_on = false;
    const bool ran = platform::mainthread::Synchronize(
        [&] {
            try {
                TcpServer.Activate();
                switched_on = true;
            } catch (const std::exception& error) {
                failure = error.what();
            }
        },
        stop);
    if (!ran) {
        platform::log::Warning("group-screen server not switched on: the program is stopping");
        return false;
    }
    if (!switched_on) {
        // As when the port is in use: the server stays silent, only the log tells why.
        platform::log::Writef(platform::log::Level::Error, "group-screen server cannot listen on port %u: %s",
                              static_cast<unsigned>(TcpServer.DefaultPort()), failure.c_str());
        return false;
    }
    platform::log::Writef(platform::log::Level::Info, "group-screen server listening on port %u",
                          static_cast<unsigned>(TcpServer.BoundPort()));
    return true;
}

void TTeamDm::WatchPlayerWindow(std::stop_token stop) {
    // Consecutive ticks without a screen-control dialog.
    std::int64_t tick_counter = 0;
    while (Running(stop)) {
        if (!Sleep(timing_.watch_tick, stop)) {
            return;
        }
        if (State().ScreenForm() != nullptr) {
            tick_counter = 0;
            continue;
        }
        if (tick_counter >= timing_.watch_ticks_before_check) {
            CheckPlayerWindow();
        }
        ++tick_counter;
    }
}

void TTeamDm::CheckPlayerWindow() {
    if (!ShowsPlayerWindow(State().ScreenMode()) || player_window_->IsPlayerShown()) {
        return;
    }
    platform::log::Info("player window gone: group screens back to each screen alone");
    State().ResetScreenMode();
    SendTeamScreenStatus();
}

}  // namespace screen
