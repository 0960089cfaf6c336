#include "streaming/MediaThread.h"

namespace streaming {

TMediaThread::~TMediaThread() {
    TerminateAndWait();
}

void TMediaThread::Start() {
    if (started_) {
        return;
    }
    started_ = true;
    thread_ = std::thread([this] { Execute(); });
}

void TMediaThread::WaitFor() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}

void TMediaThread::TerminateAndWait() {
    Terminate();
    WaitFor();
}

}  // namespace streaming
