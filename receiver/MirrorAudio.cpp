#include "receiver/MirrorAudio.h"

#include <SDL2/SDL.h>

#include <algorithm>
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

void SdlMix(void* user, Uint8* stream, int length) {
    MixAudio(*static_cast<VideoScreen*>(user), stream, length);
}

void AudioInit(const char* host, int, int, int sample_rate, int transport) {
    std::printf("**** audio_init : %s\n", host ? host : "");
    std::fflush(stdout);
    VideoScreen* screen = CurrentScreen();
    if (!screen || !Mirrors(*screen, host)) {
        return;
    }
    SDL_LockAudio();
    DiscardAudio(*screen);
    SDL_UnlockAudio();
    SDL_AudioSpec wanted{};
    wanted.freq = sample_rate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    wanted.samples = transport == 0 ? 44100 : 1408;
    wanted.callback = SdlMix;
    wanted.userdata = screen;
    // The one legacy device: a second open fails while another sender plays.
    if (SDL_OpenAudio(&wanted, nullptr) != 0) {
        std::printf("can't open audio.\n");
        std::fflush(stdout);
        return;
    }
    SDL_PauseAudio(0);
    screen->AudioStopped = 0;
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
    // Bounded: buffers that keep coming while no device plays cannot grow memory without end.
    while (lq_count(&screen->AudioQueue) >= kAudioQueueBound) {
        if (lq_node* oldest = lq_get(&screen->AudioQueue)) {
            FreePcmBuffer(oldest);
        }
    }
    lq_put(&buffer->Link, &screen->AudioQueue);
}

void AudioStop(const char* host) {
    std::printf("**** audio_stop : %s\n", host ? host : "");
    std::fflush(stdout);
    VideoScreen* screen = CurrentScreen();
    if (!screen || !Mirrors(*screen, host)) {
        return;
    }
    SDL_LockAudio();
    DiscardAudio(*screen);
    screen->AudioStopped = 1;
    SDL_UnlockAudio();
    SDL_CloseAudio();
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

void DiscardAudio(VideoScreen& screen) {
    while (lq_node* link = lq_get(&screen.AudioQueue)) {
        FreePcmBuffer(link);
    }
    if (screen.AudioRest) {
        FreePcmBuffer(&screen.AudioRest->Link);
        screen.AudioRest = nullptr;
    }
    screen.AudioRestOffset = 0;
}

void CloseAudioDevice(VideoScreen& screen) {
    if (SDL_WasInit(SDL_INIT_AUDIO)) {
        SDL_LockAudio();
        screen.AudioStopped = 1;
        SDL_UnlockAudio();
        SDL_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void MixAudio(VideoScreen& screen, uint8_t* stream, int length) {
    std::memset(stream, 0, static_cast<size_t>(length));
    if (screen.AudioStopped) {
        return;
    }
    const int volume = screen.Volume;
    size_t at = 0;
    const auto room = static_cast<size_t>(length);
    while (at < room) {
        PcmBuffer* buffer = screen.AudioRest;
        size_t offset = screen.AudioRestOffset;
        if (!buffer) {
            lq_node* link = lq_get(&screen.AudioQueue);
            if (!link) {
                return;  // the rest stays silent
            }
            buffer = reinterpret_cast<PcmBuffer*>(reinterpret_cast<char*>(link) - offsetof(PcmBuffer, Link));
            offset = 0;
        }
        const size_t n = std::min(buffer->Length - offset, room - at);
        SDL_MixAudioFormat(stream + at, buffer->Data + offset, AUDIO_S16LSB, static_cast<Uint32>(n), volume);
        at += n;
        offset += n;
        // What did not fit plays first at the next callback.
        if (offset < buffer->Length) {
            screen.AudioRest = buffer;
            screen.AudioRestOffset = offset;
        } else {
            FreePcmBuffer(&buffer->Link);
            screen.AudioRest = nullptr;
            screen.AudioRestOffset = 0;
        }
    }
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
