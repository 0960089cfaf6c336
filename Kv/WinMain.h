#pragma once
// Kelvane's entry: the single-instance rule shared with Orvel, then the hidden main form and the event loop.

#include "Kv/KvDesktop.h"

namespace kv {

// Returns 0 in every case. desktop replaces the real boxes and pauses (tests); null uses the real ones.
int WinMain(int argc, char** argv, const KvDesktop* desktop = nullptr);

}  // namespace kv
