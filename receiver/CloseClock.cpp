#include "receiver/CloseClock.h"

#include <atomic>
#include <chrono>

namespace receiver {
namespace {

std::atomic<uint32_t (*)()> test_clock{nullptr};
std::atomic<uint32_t> last_close_time{0};

}  // namespace

uint32_t TickCount() {
    if (auto clock = test_clock.load()) {
        return clock();
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(ms.count());
}

void SetTickCountForTest(uint32_t (*clock)()) {
    test_clock = clock;
}

bool InQuietPeriod() {
    return static_cast<uint32_t>(TickCount() - last_close_time.load()) <= 2999;
}

uint32_t LastCloseTime() {
    return last_close_time.load();
}

void SetLastCloseTime(uint32_t ticks) {
    last_close_time = ticks;
}

}  // namespace receiver
