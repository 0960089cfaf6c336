#pragma once
// Kelvane's scan thread "扫描线程": after 100 ms it runs the start step on the main thread, then one scan
// pass every 200 ms while the program runs. It reaches the main thread only by Synchronize, which gives up
// once the thread is asked to stop, so the main thread can join it.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kv {

class TScanThread {
  public:
    // start_step runs on the main thread (an exception in it ends the thread); scan_pass on this thread.
    TScanThread(std::function<void()> start_step, std::function<void(std::stop_token)> scan_pass);
    // Asks the thread to stop and joins it.
    ~TScanThread();
    TScanThread(const TScanThread&) = delete;
    TScanThread& operator=(const TScanThread&) = delete;

    // The start step has run to its end.
    bool StartStepDone() const;

  private:
    void Execute(std::stop_token stop);
    // Sleeps ms unless a stop comes first; false on the stop.
    bool Sleep(std::stop_token& stop, int ms);

    std::function<void()> start_step_;
    std::function<void(std::stop_token)> scan_pass_;
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    bool start_step_done_ = false;
    std::jthread thread_;  // last: starts once the members above exist
};

}  // namespace kv
