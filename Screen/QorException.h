#pragma once
// A refusal of the group-screen server: the ExceptionType code travels to the client, the text never does.

#include <cstdint>
#include <string>

#include "Common/Exception.h"

namespace screen {

class TQorException : public common::Exception {
  public:
    TQorException(std::int32_t error_code, const std::string& message)
        : common::Exception(message), ErrorCode(error_code) {}

    const std::int32_t ErrorCode;
};

}  // namespace screen
