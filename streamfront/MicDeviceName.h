#pragma once

#include <string>

namespace streamfront {

// Friendly name (UTF-8) of microphone `index` of the shared microphone list, asked of the sound server
// now; "" when the index names none, there is no server or listing fails.
std::string GetMicDeviceName(int index);

}  // namespace streamfront
