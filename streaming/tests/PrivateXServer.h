#pragma once
// A private Xvfb of a given size for tests that need a screen unlike the session's. DISPLAY points at it
// while it lives; it is stopped by its own pid.

#include <sys/types.h>

#include <string>

namespace streaming::testing {

class PrivateXServer {
  public:
    PrivateXServer(int width, int height);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool IsRunning() const { return pid_ > 0; }

  private:
    pid_t pid_ = -1;
    std::string previous_display_;
};

}  // namespace streaming::testing
