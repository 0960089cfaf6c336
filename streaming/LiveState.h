#pragma once
// States shared by the live broadcast's threads (pusher, output thread, capture workers). Other threads read
// them without a lock. A state may be attached to TLiveStateSignals: every store then wakes whoever waits on
// them, so the pusher's watch and the output thread sleep until something changes instead of polling.

#include <array>
#include <atomic>
#include <chrono>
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
    // The same, for at most timeout; false when it ran out.
    bool WaitForChange(std::uint64_t seen, std::chrono::steady_clock::duration timeout) const;

  private:
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::uint64_t changes_ = 0;
};

// Where a change is announced: empty, or one signal set before the writing thread starts (the signal
// outlives the writes).
class TLiveSignalLink {
  public:
    // False when a signal is set already.
    bool Attach(TLiveStateSignal* signal) {
        TLiveStateSignal* empty = nullptr;
        return signal_.compare_exchange_strong(empty, signal);
    }
    void Notify() const {
        if (TLiveStateSignal* signal = signal_.load()) {
            signal->Notify();
        }
    }

  private:
    std::atomic<TLiveStateSignal*> signal_{nullptr};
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
    // At most two signals (the pusher's watch and the output thread), attached before the owning thread
    // starts; each outlives the state's stores.
    void Attach(TLiveStateSignal* signal) {
        for (TLiveSignalLink& link : links_) {
            if (link.Attach(signal)) {
                return;
            }
        }
    }

  private:
    void Wake() const {
        for (const TLiveSignalLink& link : links_) {
            link.Notify();
        }
    }

    std::atomic<std::int32_t> value_;
    std::array<TLiveSignalLink, 2> links_;
};

}  // namespace streaming
