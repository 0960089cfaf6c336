#pragma once
// The factory of the real capture workers (screen, microphone, system sound), which the program installs
// with TLivePusher::SetWorkerFactory.

#include <memory>

#include "streaming/LiveWorkerFactory.h"

namespace streaming {

std::shared_ptr<TLiveWorkerFactory> MakeCaptureWorkerFactory();

}  // namespace streaming
