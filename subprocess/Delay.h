#pragma once
// The waits of QorSubProcess: they keep the program's events flowing while they sleep.

#include <functional>

namespace subprocess {

// ms / 10 rounds of handling the pending events and sleeping 10 ms; below 10 ms no wait at all.
void Delay(int ms);

// The 10 ms sleep of one round; tests count the rounds through it. An empty function restores the real one.
void SetDelaySleep(std::function<void()> sleep);

}  // namespace subprocess
