#include "Kv/ScanThread.h"

#include <QCoreApplication>
#include <chrono>

#include "Common/Global.h"
#include "platform/mainthread/MainThread.h"
#include "platform/process/Process.h"

namespace kv {

TScanThread::TScanThread(std::function<void()> start_step, std::function<void(std::stop_token)> scan_pass)
    : start_step_(std::move(start_step)),
      scan_pass_(std::move(scan_pass)),
      thread_([this](std::stop_token stop) { Execute(stop); }) {}

TScanThread::~TScanThread() {
    thread_.request_stop();
    wake_.notify_all();
    thread_.join();
}

bool TScanThread::StartStepDone() const {
    std::lock_guard lock(mutex_);
    return start_step_done_;
}

bool TScanThread::Sleep(std::stop_token& stop, int ms) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, stop, std::chrono::milliseconds(ms), [] { return false; });
    return !stop.stop_requested();
}

void TScanThread::Execute(std::stop_token stop) {
    if (!Sleep(stop, 100)) {
        return;
    }
    common::MyProcessID = platform::process::CurrentProcessId();
    platform::process::SetCurrentThreadName("扫描线程");
    bool step_ok = false;
    // Synchronize reports an exception of the step as a failure: the thread ends without a message.
    const bool ran = platform::mainthread::Synchronize(
        [&] {
            start_step_();
            step_ok = true;
        },
        stop);
    if (!ran || !step_ok) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        start_step_done_ = true;
    }
    while (!stop.stop_requested() && QCoreApplication::instance() != nullptr &&
           !QCoreApplication::closingDown() && common::AppRunning) {
        try {
            scan_pass_(stop);
        } catch (...) {
            // a failed pass is dropped; the next one follows as usual
        }
        if (!Sleep(stop, 200)) {
            return;
        }
    }
}

}  // namespace kv
