#include "Screen/WorkerPool.h"

#include <algorithm>
#include <exception>

#include "platform/log/Log.h"

namespace screen {

WorkerPool::WorkerPool(std::string name, int min_workers, int max_workers)
    : name_(std::move(name)), max_workers_(std::max(1, max_workers)) {
    const std::lock_guard guard(mutex_);
    const int start_workers = std::clamp(min_workers, 1, max_workers_);
    for (int i = 0; i < start_workers; ++i) {
        workers_.emplace_back([this] { WorkerLoop(); });
    }
}

WorkerPool::~WorkerPool() {
    Stop();
}

bool WorkerPool::Post(std::function<void()> task) {
    return PostAfter(std::chrono::milliseconds(0), std::move(task));
}

bool WorkerPool::PostAfter(std::chrono::milliseconds delay, std::function<void()> task) {
    {
        const std::lock_guard guard(mutex_);
        if (stopping_) {
            return false;
        }
        items_.push_back(Item{Clock::now() + delay, next_order_++, std::move(task)});
        std::push_heap(items_.begin(), items_.end(), LaterFirst{});
        // A woken worker counts as idle until it has the lock again, so the pool grows by what is queued
        // beyond the idle workers, not only when none is idle.
        if (static_cast<int>(items_.size()) > idle_workers_ &&
            static_cast<int>(workers_.size()) < max_workers_) {
            workers_.emplace_back([this] { WorkerLoop(); });
        }
    }
    // Every waiter re-checks what is due first; a single wake-up could reach one waiting for a later task.
    wake_.notify_all();
    return true;
}

void WorkerPool::Stop() {
    std::vector<std::thread> workers;
    std::vector<Item> dropped;  // released after the lock: what they hold may be large
    {
        const std::lock_guard guard(mutex_);
        stopping_ = true;
        dropped.swap(items_);
        workers.swap(workers_);
    }
    wake_.notify_all();
    for (std::thread& worker : workers) {
        if (worker.joinable()) {
            worker.join();
        }
    }
}

int WorkerPool::WorkerCount() const {
    const std::lock_guard guard(mutex_);
    return static_cast<int>(workers_.size());
}

void WorkerPool::WorkerLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (items_.empty()) {
            ++idle_workers_;
            wake_.wait(lock);
            --idle_workers_;
            continue;
        }
        const Clock::time_point due = items_.front().due;
        if (due > Clock::now()) {
            ++idle_workers_;
            wake_.wait_until(lock, due);
            --idle_workers_;
            continue;
        }
        std::pop_heap(items_.begin(), items_.end(), LaterFirst{});
        std::function<void()> task = std::move(items_.back().task);
        items_.pop_back();
        lock.unlock();
        RunCaught(task);
        task = nullptr;  // what the task holds goes before the lock is taken again
        lock.lock();
    }
}

void WorkerPool::RunCaught(const std::function<void()>& task) const {
    try {
        task();
    } catch (const std::exception& error) {
        platform::log::Writef(platform::log::Level::Error, "%s task failed: %s", name_.c_str(), error.what());
    } catch (...) {
        platform::log::Writef(platform::log::Level::Error, "%s task failed", name_.c_str());
    }
}

}  // namespace screen
