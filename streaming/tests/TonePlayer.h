#pragma once
// Plays a steady sine tone into a sound server's sink through ffmpeg, so that the sink's monitor and the
// sources remapped over it carry sound. The player inherits PULSE_SERVER, so it plays into the test's own
// server; it is stopped through its own process handle.

#include <optional>
#include <string>

#include "platform/process/Process.h"

namespace streaming::testing {

class TonePlayer {
  public:
    explicit TonePlayer(const std::string& sink_name);
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    bool IsRunning() { return player_ && player_->IsRunning(); }

  private:
    std::optional<platform::process::ProcessHandle> player_;
};

}  // namespace streaming::testing
