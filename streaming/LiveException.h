#pragma once
// The live broadcast's failure with a code: 1 from the live output, 2 from a capture worker. The pusher
// reports it with the negated code; any other std::exception is reported as -1.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace streaming {

inline constexpr std::int32_t kLiveOutputError = 1;
inline constexpr std::int32_t kLiveCaptureError = 2;

class LiveException : public std::runtime_error {
  public:
    LiveException(std::int32_t code, const std::string& message) : std::runtime_error(message), code(code) {}

    std::int32_t code = 0;
};

}  // namespace streaming
