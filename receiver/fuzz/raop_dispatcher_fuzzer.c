/* The RAOP dispatcher over loopback: each input is what a sender writes on one RTSP connection. */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/crypto/Crypto.h"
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
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address = {.sin_family = AF_INET, .sin_port = htons(port)};
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, (struct sockaddr*)&address, sizeof address) == 0) {
        size_t sent = 0;
        while (sent < size) {
            const ssize_t count = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
            if (count <= 0) {
                break;
            }
            sent += (size_t)count;
        }
        shutdown(fd, SHUT_WR);
        char sink[4096];
        while (recv(fd, sink, sizeof sink, 0) > 0) {
        }
    }
    close(fd);
    return 0;
}
