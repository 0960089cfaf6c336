#pragma once
// The mirror benchmarks' set-up: the screen over fake servers under SDL's dummy drivers, a 1280x720 clip as
// the mirror-frame port hands its units over, and the senders that stream it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "FakeBackend.h"
#include "H264Clip.h"

namespace receiver_bench {

class MirrorSenders {
  public:
    // A scratch folder named after folder_prefix holds the settings; probe (may be null) sees every present.
    // The state is skipped when the folder cannot be made.
    MirrorSenders(benchmark::State& state, const char* folder_prefix, int frames, int streams,
                  void (*probe)(uint64_t) = nullptr);
    ~MirrorSenders();
    MirrorSenders(const MirrorSenders&) = delete;
    MirrorSenders& operator=(const MirrorSenders&) = delete;

    bool started() const { return started_; }
    const std::vector<receiver_test::Bytes>& frames() const { return frames_; }
    // One frame from every sender.
    void Send(const receiver_test::Bytes& frame);

  private:
    bool started_ = false;
    bool probed_ = false;
    std::string home_;
    std::vector<receiver_test::Bytes> frames_;
    std::vector<std::array<unsigned char, 4>> addresses_;
    std::vector<raop_connection_t> senders_;
};

}  // namespace receiver_bench
