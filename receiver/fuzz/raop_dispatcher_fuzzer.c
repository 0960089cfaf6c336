/* The RAOP dispatcher over loopback: each input is what a sender writes on one RTSP connection. */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "platform/crypto/Crypto.h"
#include "loopback_sender.h"
#include "receiver/raop.h"

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static void audio_init(const char* host, int bits, int channels, int rate, int transport) {
    (void)host, (void)bits, (void)channels, (void)rate, (void)transport;
}
static void audio_process(const char* host, const void* data, int length, int a, int b, int c) {
    (void)host, (void)data, (void)length, (void)a, (void)b, (void)c;
}
static void audio_stop(const char* host) {
    (void)host;
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static unsigned short port;
    if (port == 0) {
        receiver_plist_init();
        char* pem = rsakey_generate_pem();
        ReceiverCallbacks callbacks = {0};
        callbacks.audio_init = audio_init;
        callbacks.audio_process = audio_process;
        callbacks.audio_stop = audio_stop;
        raop_server_t* raop = raop_server_new(4, &callbacks, pem);
        free(pem);
        const char hwaddr[6] = {1, 2, 3, 4, 5, 6};
        raop_server_start(raop, &port, hwaddr, 6, NULL, 1280, 720);
    }
    fuzz_send_over_loopback(port, data, size);
    return 0;
}
