#pragma once
// A group screen: created by the first login with its group number and kept for the whole run.

#include <cstdint>

#include "Screen/UserBase.h"

namespace screen {

class TTeamScreen : public TUserBase {
  public:
    TTeamScreen(std::int32_t num, std::int32_t width, std::int32_t height)
        : Num(num), Width(width), Height(height) {}

    const std::int32_t Num;
    // As the first login gave them; later logins do not change them.
    const std::int32_t Width;
    const std::int32_t Height;
};

}  // namespace screen
