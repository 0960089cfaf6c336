#pragma once
// A screen that changes every few milliseconds, as a teacher's does: an X client of its own draws the
// monotonic millisecond clock (StampNowMs) as 64 black and white 16x16 blocks at the top left, most
// significant bit first, every 5 ms, beside a bar that moves, over a grey window covering the screen.

#include <atomic>
#include <cstdint>
#include <thread>

namespace bench {

inline constexpr int kStampBlock = 16;
inline constexpr int kStampBits = 64;

std::int64_t StampNowMs();

class StampClient {
  public:
    StampClient(int width, int height);
    ~StampClient();
    StampClient(const StampClient&) = delete;
    StampClient& operator=(const StampClient&) = delete;

  private:
    void Run();

    int width_;
    int height_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace bench
