#pragma once
// Whether Skylo's mirror player window is on the screen. The player is a window, not a bus endpoint: the
// watchdog looks it up among the desktop's windows by class and title.

#include <memory>

namespace screen {

inline constexpr const char* kPlayerWindowClass = "SDL_app";
inline constexpr const char* kPlayerWindowTitle = "Lumora";

class PlayerWindowProbe {
  public:
    virtual ~PlayerWindowProbe() = default;
    // True when a window of the player's class and title exists and is visible.
    virtual bool IsPlayerShown() = 0;
};

// The probe over the desktop's window layer.
std::shared_ptr<PlayerWindowProbe> MakeDesktopPlayerWindowProbe();

}  // namespace screen
