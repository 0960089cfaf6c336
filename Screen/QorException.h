#pragma once
// A refusal of the group-screen server: the ExceptionType code travels to the client, the text never does.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace screen {

class TQorException : public std::runtime_error {
  public:
    TQorException(std::int32_t error_code, const std::string& message)
        : std::runtime_error(message), ErrorCode(error_code) {}

    const std::int32_t ErrorCode;
};

}  // namespace screen
