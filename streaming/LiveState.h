#pragma once
// States shared by the live broadcast's threads (pusher, output thread, capture workers). Other threads poll
// them without a lock, so every holder keeps them in a std::atomic<int32_t>.

#include <cstdint>

namespace streaming {

inline constexpr std::int32_t kLiveStarting = 0;
inline constexpr std::int32_t kLiveRunning = 1;
// The pusher's cycle has ended, or the output thread ended by itself (no picture, mixer fault).
inline constexpr std::int32_t kLiveEnded = 2;
// Stopped or failed; written by the owner as the request to stop.
inline constexpr std::int32_t kLiveStopped = 3;

}  // namespace streaming
