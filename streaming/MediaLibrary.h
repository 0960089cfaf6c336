#pragma once
// FFmpeg 5.1 registers formats, codecs and filters by itself; what is left (devices, the network layer, and
// its diagnostics kept quiet unless debugging) is done once per process by the first engine.

namespace streaming {

void RegisterMediaLibrary();

}  // namespace streaming
