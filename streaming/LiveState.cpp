#include "streaming/LiveState.h"

namespace streaming {

std::uint64_t TLiveStateSignal::Changes() const {
    std::lock_guard lock(lock_);
    return changes_;
}

void TLiveStateSignal::Notify() {
    {
        std::lock_guard lock(lock_);
        ++changes_;
    }
    changed_.notify_all();
}

void TLiveStateSignal::WaitForChange(std::uint64_t seen) const {
    std::unique_lock lock(lock_);
    changed_.wait(lock, [this, seen] { return changes_ != seen; });
}

bool TLiveStateSignal::WaitForChange(std::uint64_t seen, std::chrono::steady_clock::duration timeout) const {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, timeout, [this, seen] { return changes_ != seen; });
}

}  // namespace streaming
