#include "HeldWindowManager.h"

#include <signal.h>

#include <cstdlib>
#include <string>

namespace suite_test {

HeldWindowManager::HeldWindowManager() {
    const char* named = std::getenv("SUITE_WINDOW_MANAGER_PID");
    if (named == nullptr) {
        return;
    }
    const long pid = std::strtol(named, nullptr, 10);
    if (pid > 0 && kill(static_cast<pid_t>(pid), SIGSTOP) == 0) {
        pid_ = static_cast<pid_t>(pid);
    }
}

HeldWindowManager::~HeldWindowManager() {
    Release();
}

void HeldWindowManager::Release() {
    const pid_t pid = pid_.exchange(0);
    if (pid != 0) {
        kill(pid, SIGCONT);
    }
}

}  // namespace suite_test
