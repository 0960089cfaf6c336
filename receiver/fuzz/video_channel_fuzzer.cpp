// VideoChannel::Put against arbitrary input: each record is a kind byte, a 16-bit length and that many
// bytes, so one run mixes mirror frames, configuration records and RTP packets in one channel.
#include <cstddef>
#include <cstdint>

#include "receiver/VideoChannel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr int kinds[3] = {receiver::VideoChannel::MirrorFrame, receiver::VideoChannel::AvcConfig,
                                     receiver::VideoChannel::Rtp};
    receiver::VideoChannel channel(nullptr);
    size_t at = 0;
    while (size - at >= 3) {
        const int kind = kinds[data[at] % 3];
        const size_t n = static_cast<size_t>(data[at + 1] << 8 | data[at + 2]);
        at += 3;
        const size_t take = n < size - at ? n : size - at;
        channel.Put(data + at, static_cast<int>(take), kind);
        at += take;
    }
    if (channel.QueuedBytes() > receiver::VideoChannel::kQueueBound) {
        __builtin_trap();
    }
    return 0;
}
