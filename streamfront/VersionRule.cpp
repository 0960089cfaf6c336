#include "streamfront/VersionRule.h"

namespace streamfront {

float SystemVersion() {
    return 10.0f;  // this system stands for Windows 10 and later
}

bool UseDxgiPusher(float version) {
    return version >= 8.1f;
}

}  // namespace streamfront
