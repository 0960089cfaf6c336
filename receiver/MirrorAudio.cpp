#include "receiver/MirrorAudio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "receiver/VideoScreen.h"

namespace receiver {
namespace {

// The sender lookup of every audio handler: audio plays only for a sender that mirrors.
bool Mirrors(VideoScreen& screen, const char* host) {
    const std::string text = host ? host : "";
    const std::u16string key(text.begin(), text.end());
    std::lock_guard lock(screen.hMutex);
    return screen.Channels.count(key) > 0;
}

void DrainAudio(VideoScreen& screen) {
    while (lq_node* link = lq_get(&screen.AudioQueue)) {
        FreePcmBuffer(link);
    }
}

void AudioInit(const char* host, int, int, int, int) {
    std::printf("**** audio_init : %s\n", host ? host : "");
    std::fflush(stdout);
    VideoScreen* screen = CurrentScreen();
    if (!screen || !Mirrors(*screen, host)) {
        return;
    }
    DrainAudio(*screen);
}

void AudioProcess(const char* host, const void* data, int length, int, int, int) {
    VideoScreen* screen = CurrentScreen();
    if (!screen || length <= 0 || !data || !Mirrors(*screen, host)) {
        return;
    }
    auto* buffer = static_cast<PcmBuffer*>(std::malloc(sizeof(PcmBuffer) + static_cast<size_t>(length)));
    if (!buffer) {
        return;
    }
    buffer->Data = reinterpret_cast<unsigned char*>(buffer + 1);
    buffer->Length = static_cast<size_t>(length);
    std::memcpy(buffer->Data, data, buffer->Length);
    lq_put(&buffer->Link, &screen->AudioQueue);
}

void AudioStop(const char* host) {
    std::printf("**** audio_stop : %s\n", host ? host : "");
    std::fflush(stdout);
    VideoScreen* screen = CurrentScreen();
    if (!screen || !Mirrors(*screen, host)) {
        return;
    }
    DrainAudio(*screen);
    screen->AudioStopped = 1;
}

void AudioSetVolume(const char* host, int volume) {
    VideoScreen* screen = CurrentScreen();
    if (screen && Mirrors(*screen, host)) {
        screen->Volume = volume;
    }
}

void AudioIgnored(const char*) {}
void AudioDataIgnored(const char*, const void*, int) {}

}  // namespace

void FreePcmBuffer(lq_node* link) {
    std::free(reinterpret_cast<char*>(link) - offsetof(PcmBuffer, Link));
}

void FillAudioCallbacks(ReceiverCallbacks& callbacks) {
    callbacks.audio_init = AudioInit;
    callbacks.audio_process = AudioProcess;
    callbacks.audio_stop = AudioStop;
    callbacks.audio_set_volume = AudioSetVolume;
    callbacks.audio_flush = AudioIgnored;
    callbacks.audio_set_metadata = AudioDataIgnored;
    callbacks.audio_set_coverart = AudioDataIgnored;
}

}  // namespace receiver
