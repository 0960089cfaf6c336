#pragma once
// Holds the headless session's window manager still (SIGSTOP) until Release or the end of the scope, to show
// what a program does before the window manager has acted on its requests. Only for tests that run in an X
// session of their own (suite_add_session_test): every other window of a shared session would wait too.

#include <sys/types.h>

#include <atomic>

namespace suite_test {

class HeldWindowManager {
  public:
    HeldWindowManager();
    ~HeldWindowManager();
    HeldWindowManager(const HeldWindowManager&) = delete;
    HeldWindowManager& operator=(const HeldWindowManager&) = delete;

    // False outside a headless session, which names no window manager.
    bool held() const { return pid_.load() != 0; }
    // Lets it go on; may be called from another thread, and more than once.
    void Release();

  private:
    std::atomic<pid_t> pid_{0};
};

}  // namespace suite_test
