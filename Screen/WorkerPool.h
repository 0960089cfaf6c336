#pragma once
// A bounded pool of worker threads: it starts min_workers and adds one whenever a task finds no idle worker,
// up to max_workers. A task may be due later (PostAfter), so timed follow-ups need no thread of their own.
// Every exception of a task is caught and logged there. Stop drops the tasks that have not started and joins
// the workers; the owner calls it before anything the tasks use goes away.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace screen {

class WorkerPool {
  public:
    WorkerPool(std::string name, int min_workers, int max_workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False once the pool is stopping: the task is dropped.
    bool Post(std::function<void()> task);
    bool PostAfter(std::chrono::milliseconds delay, std::function<void()> task);
    void Stop();

    int WorkerCount() const;

  private:
    using Clock = std::chrono::steady_clock;
    struct Item {
        Clock::time_point due;
        std::uint64_t order = 0;  // keeps tasks due at the same time in the order they were posted
        std::function<void()> task;
    };
    struct LaterFirst {
        bool operator()(const Item& a, const Item& b) const {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };

    void WorkerLoop();
    void RunCaught(const std::function<void()>& task) const;

    const std::string name_;
    const int max_workers_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Item> items_;  // a heap: the task due first on top
    std::uint64_t next_order_ = 0;
    int idle_workers_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace screen
