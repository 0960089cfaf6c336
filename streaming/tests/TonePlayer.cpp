#include "TonePlayer.h"

namespace streaming::testing {

TonePlayer::TonePlayer(const std::string& sink_name)
    : player_(platform::process::Start("/usr/bin/ffmpeg", {},
                                       {"-nostdin", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                                        "sine=frequency=440:sample_rate=44100", "-f", "pulse", "-device",
                                        sink_name, "selvara test tone"})) {}

TonePlayer::~TonePlayer() {
    if (player_) {
        player_->Terminate();
    }
}

}  // namespace streaming::testing
