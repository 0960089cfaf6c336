// The live states wake the signal they are attached to on every store, and a waiter never misses a change
// that came between its look at the states and its wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "streaming/LiveState.h"

namespace streaming {
namespace {

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TEST(LiveStateTest, StoresWakeTheWaiterAndAChangeBeforeTheWaitIsNotMissed) {
    TLiveStateSignal signal;
    TLiveState state{kLiveStarting};
    state = kLiveRunning;  // not attached yet: nothing to wake
    EXPECT_EQ(signal.Changes(), 0u);
    state.Attach(&signal);

    const std::uint64_t before = signal.Changes();
    state = kLiveStarting;
    signal.WaitForChange(before);  // returns at once

    const std::uint64_t seen = signal.Changes();
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        signal.WaitForChange(seen);
        woke = true;
    });
    SleepMs(50);
    EXPECT_FALSE(woke.load());
    std::int32_t expected = kLiveRunning;
    EXPECT_FALSE(state.compare_exchange_strong(expected, kLiveStopped));  // no change, no wake-up
    EXPECT_EQ(expected, kLiveStarting);
    SleepMs(20);
    EXPECT_FALSE(woke.load());
    EXPECT_TRUE(state.compare_exchange_strong(expected, kLiveStopped));
    waiter.join();
    EXPECT_TRUE(woke.load());
    EXPECT_EQ(state.load(), kLiveStopped);
}

}  // namespace
}  // namespace streaming
