#include "receiver/netutils.h"

#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <string.h>
#include <unistd.h>

int netutils_init(void) {
    return 0;
}

void netutils_cleanup(void) {
}

int netutils_init_socket(unsigned short* port, int use_ipv6, int use_udp) {
    const int family = use_ipv6 ? AF_INET6 : AF_INET;
    const int type = (use_udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC;
    const int fd = socket(family, type, use_udp ? IPPROTO_UDP : IPPROTO_TCP);
    if (fd < 0) {
        return -1;
    }
    struct sockaddr_storage address;
    socklen_t address_length = 0;
    memset(&address, 0, sizeof address);
    if (use_ipv6) {
        struct sockaddr_in6* in6 = (struct sockaddr_in6*)&address;
        in6->sin6_family = AF_INET6;
        in6->sin6_addr = in6addr_any;
        in6->sin6_port = htons(*port);
        address_length = sizeof *in6;
    } else {
        struct sockaddr_in* in4 = (struct sockaddr_in*)&address;
        in4->sin_family = AF_INET;
        in4->sin_addr.s_addr = htonl(INADDR_ANY);
        in4->sin_port = htons(*port);
        address_length = sizeof *in4;
    }
    if (!use_udp) {
        const int reuse = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    }
    if (bind(fd, (struct sockaddr*)&address, address_length) < 0 ||
        getsockname(fd, (struct sockaddr*)&address, &address_length) < 0) {
        const int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    *port = use_ipv6 ? ntohs(((struct sockaddr_in6*)&address)->sin6_port)
                     : ntohs(((struct sockaddr_in*)&address)->sin_port);
    return fd;
}

unsigned char* netutils_get_address(void* sockaddr, int* length) {
    static const unsigned char mapped_prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    struct sockaddr* address = sockaddr;
    if (address->sa_family == AF_INET) {
        *length = 4;
        return (unsigned char*)&((struct sockaddr_in*)sockaddr)->sin_addr.s_addr;
    }
    if (address->sa_family == AF_INET6) {
        unsigned char* bytes = ((struct sockaddr_in6*)sockaddr)->sin6_addr.s6_addr;
        if (memcmp(bytes, mapped_prefix, sizeof mapped_prefix) == 0) {
            *length = 4;
            return bytes + 12;
        }
        *length = 16;
        return bytes;
    }
    *length = 0;
    return NULL;
}

int netutils_parse_address(int family, const char* src, void* dst, int dstlen) {
    if ((family != AF_INET && family != AF_INET6) || src == NULL || dst == NULL || dstlen <= 0) {
        return -1;
    }
    struct addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = family;
    hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
    struct addrinfo* results = NULL;
    if (getaddrinfo(src, NULL, &hints, &results) != 0) {
        return -1;
    }
    int length = -1;
    for (struct addrinfo* item = results; item != NULL; item = item->ai_next) {
        if (item->ai_family == family && (int)item->ai_addrlen <= dstlen) {
            memcpy(dst, item->ai_addr, item->ai_addrlen);
            length = (int)item->ai_addrlen;
            break;
        }
    }
    freeaddrinfo(results);
    return length;
}
