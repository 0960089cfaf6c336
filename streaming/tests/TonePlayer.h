#pragma once
// Plays a steady sine tone into a sound server's sink through ffmpeg, so that the sink's monitor and the
// sources remapped over it carry sound. Stopped by its own pid.

#include <sys/types.h>

#include <string>

namespace streaming::testing {

class TonePlayer {
  public:
    explicit TonePlayer(const std::string& sink_name);
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    bool IsRunning() const { return pid_ > 0; }

  private:
    pid_t pid_ = -1;
};

}  // namespace streaming::testing
