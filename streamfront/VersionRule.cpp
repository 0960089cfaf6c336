#include "streamfront/VersionRule.h"

namespace streamfront {

float SystemVersion() {
    constexpr float kMajor = 10.0f;
    constexpr float kMinor = 0.0f;
    return kMajor + kMinor / 10.0f;
}

bool UseDxgiPusher(float version) {
    return version >= 8.1f;
}

}  // namespace streamfront
