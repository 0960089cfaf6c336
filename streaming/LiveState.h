#pragma once
// States shared by the live broadcast's threads (pusher, output thread, capture workers). Other threads read
// them without a lock. A state may be attached to a TLiveStateSignal: every store then wakes whoever waits
// on that signal, so the pusher's watch sleeps until a state changes instead of polling.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace streaming {

inline constexpr std::int32_t kLiveStarting = 0;
inline constexpr std::int32_t kLiveRunning = 1;
// The pusher's cycle has ended, or the output thread ended by itself (no picture, mixer fault).
inline constexpr std::int32_t kLiveEnded = 2;
// Stopped or failed; written by the owner as the request to stop.
inline constexpr std::int32_t kLiveStopped = 3;

// A change counter with a condition: waiters take the count, look at what they watch, then sleep until the
// count moves on, so a change between the look and the sleep is never missed.
class TLiveStateSignal {
  public:
    std::uint64_t Changes() const;
    void Notify();
    // Returns once Changes() differs from seen (at once when it already does).
    void WaitForChange(std::uint64_t seen) const;

  private:
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::uint64_t changes_ = 0;
};

class TLiveState {
  public:
    explicit TLiveState(std::int32_t value) : value_(value) {}
    TLiveState(const TLiveState&) = delete;
    TLiveState& operator=(const TLiveState&) = delete;

    std::int32_t load() const { return value_.load(); }
    operator std::int32_t() const { return load(); }
    void store(std::int32_t value) {
        value_.store(value);
        Wake();
    }
    TLiveState& operator=(std::int32_t value) {
        store(value);
        return *this;
    }
    bool compare_exchange_strong(std::int32_t& expected, std::int32_t desired) {
        const bool exchanged = value_.compare_exchange_strong(expected, desired);
        if (exchanged) {
            Wake();
        }
        return exchanged;
    }
    // Set before the owning thread starts; the signal outlives the state's stores.
    void Attach(TLiveStateSignal* signal) { signal_.store(signal); }

  private:
    void Wake() {
        if (TLiveStateSignal* signal = signal_.load()) {
            signal->Notify();
        }
    }

    std::atomic<std::int32_t> value_;
    std::atomic<TLiveStateSignal*> signal_{nullptr};
};

}  // namespace streaming
