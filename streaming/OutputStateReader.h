#pragma once
// How a capture worker watches its owner's output thread: a call that returns the output thread's State.
// The real workers read it from their TLivePusher; tests hand in a state of their own.

#include <cstdint>
#include <functional>

namespace streaming {

using TOutputStateReader = std::function<std::int32_t()>;

}  // namespace streaming
