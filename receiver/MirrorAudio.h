#pragma once
// The player's audio output: PCM of mirroring senders queued for the one SDL audio device, mixed at the
// screen's volume by the device's callback.

#include <cstddef>
#include <cstdint>

#include "receiver/list_queue.h"
#include "receiver/receiver.h"

namespace receiver {

struct VideoScreen;

// One queued piece of PCM; the bytes follow the block in the same allocation.
struct PcmBuffer {
    unsigned char* Data;
    size_t Length;
    lq_node Link;
};

// The queue holds several seconds at most; past this the oldest buffers go.
constexpr int kAudioQueueBound = 1000;

void FreePcmBuffer(lq_node* link);
// Sets the audio init, data, stop, volume, flush, metadata and cover-art slots.
void FillAudioCallbacks(ReceiverCallbacks& callbacks);
// The device's mixing callback: fills length bytes of signed 16-bit stereo.
void MixAudio(VideoScreen& screen, uint8_t* stream, int length);
// Frees the queue and the part of a buffer kept for the next callback.
void DiscardAudio(VideoScreen& screen);
// At the screen's end: the device is closed whoever opened it.
void CloseAudioDevice(VideoScreen& screen);

}  // namespace receiver
