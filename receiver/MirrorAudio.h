#pragma once
// The player's audio handlers: PCM of mirroring senders queued for the one audio device.

#include <cstddef>

#include "receiver/list_queue.h"
#include "receiver/receiver.h"

namespace receiver {

// One queued piece of PCM; the bytes follow the block in the same allocation.
struct PcmBuffer {
    unsigned char* Data;
    size_t Length;
    lq_node Link;
};

void FreePcmBuffer(lq_node* link);
// Sets the audio init, data, stop, volume, flush, metadata and cover-art slots.
void FillAudioCallbacks(ReceiverCallbacks& callbacks);

}  // namespace receiver
