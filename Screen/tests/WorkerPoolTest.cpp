#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Screen/WorkerPool.h"

namespace screen {
namespace {

using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds time_out = 5000ms) {
    const auto deadline = std::chrono::steady_clock::now() + time_out;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

TEST(WorkerPoolTest, GrowsForBlockedTasksUpToItsLimitAndNoFurther) {
    WorkerPool pool("test", 2, 4);
    EXPECT_EQ(pool.WorkerCount(), 2);
    std::mutex mutex;
    std::condition_variable release;
    bool released = false;
    std::atomic<int> running = 0;
    std::atomic<int> finished = 0;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(pool.Post([&] {
            ++running;
            std::unique_lock lock(mutex);
            release.wait(lock, [&] { return released; });
            ++finished;
        }));
    }
    ASSERT_TRUE(WaitFor([&] { return running == 4; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(running, 4) << "two tasks wait for a worker";
    EXPECT_EQ(pool.WorkerCount(), 4);
    {
        const std::lock_guard lock(mutex);
        released = true;
    }
    release.notify_all();
    EXPECT_TRUE(WaitFor([&] { return finished == 6; }));
}

TEST(WorkerPoolTest, LaterTasksRunWhenDueInDueOrderAndAFailingTaskEndsNothing) {
    WorkerPool pool("test", 1, 1);
    std::mutex mutex;
    std::vector<int> order;
    const auto record = [&](int value) {
        return [&, value] {
            const std::lock_guard lock(mutex);
            order.push_back(value);
        };
    };
    const auto posted = std::chrono::steady_clock::now();
    std::atomic<std::chrono::steady_clock::duration> late_after{};
    pool.PostAfter(150ms, [&] {
        late_after = std::chrono::steady_clock::now() - posted;
        record(3)();
    });
    pool.PostAfter(50ms, record(2));
    pool.Post([] { throw std::runtime_error("task failure"); });
    pool.Post([] { throw 7; });
    pool.Post(record(1));
    ASSERT_TRUE(WaitFor([&] {
        const std::lock_guard lock(mutex);
        return order.size() == 3;
    }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_GE(late_after.load(), 150ms);
}

TEST(WorkerPoolTest, StopDropsWaitingTasksJoinsTheWorkersAndRefusesNewOnes) {
    WorkerPool pool("test", 2, 2);
    std::atomic<bool> started = false;
    std::atomic<bool> late_ran = false;
    pool.Post([&] {
        started = true;
        std::this_thread::sleep_for(100ms);
    });
    pool.PostAfter(10s, [&] { late_ran = true; });
    ASSERT_TRUE(WaitFor([&] { return started.load(); }));
    const auto stopping = std::chrono::steady_clock::now();
    pool.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 2s)
        << "the running task ends, the later one is dropped";
    EXPECT_FALSE(late_ran);
    EXPECT_EQ(pool.WorkerCount(), 0);
    EXPECT_FALSE(pool.Post([] {}));
}

}  // namespace
}  // namespace screen
