#pragma once
// Waiting with a deadline for something another thread or process does.

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

namespace suite_test {

// Checks condition until it holds or timeout_ms have passed; returns whether it holds.
bool WaitUntil(const std::function<bool()>& condition, int timeout_ms = 5000);
// The same while the main thread keeps handling its Qt events (queued calls, timers, bus messages).
bool PumpUntil(const std::function<bool()>& condition, int timeout_ms = 5000);
// Handles the main thread's Qt events for duration_ms.
void PumpFor(int duration_ms);

// Runs client on a thread of its own, as another program would, while the main thread keeps handling its
// events (and so serves the endpoints the client talks to); returns the client's result.
template <typename Client>
auto AsOtherProgram(Client client) {
    std::optional<decltype(client())> result;
    std::atomic<bool> done = false;
    std::thread thread([&] {
        result = client();
        done = true;
    });
    PumpUntil([&] { return done.load(); }, 60000);
    thread.join();
    return std::move(*result);
}

}  // namespace suite_test
