#ifndef RECEIVER_NETUTILS_H
#define RECEIVER_NETUTILS_H
/* Socket helpers of the receiver's servers. */

#include <stdint.h>
#include <sys/socket.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Nothing to start on Linux: 0. */
int netutils_init(void);
void netutils_cleanup(void);

/* A close-on-exec socket bound to the any-address on *port (0 picks a free one, written back), or -1. */
int netutils_init_socket(unsigned short* port, int use_ipv6, int use_udp);
/* The address bytes: 4 for IPv4 and IPv4-mapped IPv6, 16 for other IPv6, none (count 0) otherwise. */
unsigned char* netutils_get_address(void* sockaddr, int* length);
/* A numeric host for IPv4 or IPv6 into the address; its length, or -1. */
int netutils_parse_address(int family, const char* src, void* dst, int dstlen);

#ifdef __cplusplus
}
#endif

#endif
