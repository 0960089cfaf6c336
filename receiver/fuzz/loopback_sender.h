#ifndef RECEIVER_FUZZ_LOOPBACK_SENDER_H
#define RECEIVER_FUZZ_LOOPBACK_SENDER_H
/* What the server fuzz targets share: one loopback connection that writes the input, ends its side and reads
 * until the server closes, so every input is handled before the next one. */

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/socket.h>
#include <unistd.h>

static inline void fuzz_send_over_loopback(unsigned short port, const uint8_t* data, size_t size) {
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
}

#endif
