#pragma once
// The output thread's state 2 (ended by itself) lasts only while it writes its trailers: right after them it
// sets 3, so a worker that polls the state misses the 2 whenever it is not on a CPU in that fraction of a
// millisecond. The peer tests' binary is linked with --wrap=av_write_trailer, and every trailer passes
// through here first, on the output thread, after its loop has ended and before its final 3: the one place
// where its end state can be read without a race.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace streaming {
class TLivePusher;
}

namespace streaming::testing {

// Records the owner's output state at every trailer write while it lives.
class TrailerWatch {
  public:
    // owner: the pusher of the running cycle (the factory's log keeps it).
    explicit TrailerWatch(const TLivePusher* owner);
    ~TrailerWatch();
    TrailerWatch(const TrailerWatch&) = delete;
    TrailerWatch& operator=(const TrailerWatch&) = delete;

    // The output states seen so far, one per trailer, in the order they were written.
    std::vector<std::int32_t> States() const;

  private:
    struct Seen {
        mutable std::mutex lock;
        std::vector<std::int32_t> states;
    };
    std::shared_ptr<Seen> seen_ = std::make_shared<Seen>();
};

}  // namespace streaming::testing
