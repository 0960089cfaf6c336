#ifndef RECEIVER_RAOP_H
#define RECEIVER_RAOP_H
/* The RAOP service: RTSP on the receiver's RAOP port, for audio, mirroring set-up and H.264 pushes. */

#include "receiver/receiver.h"

#ifdef __cplusplus
extern "C" {
#endif

/* pemkey: the receiver's RSA private key as PEM. Null when slot 4, 5 or 6 is null, the PEM does not parse or
 * memory runs out. */
raop_server_t* raop_server_new(int max_clients, const ReceiverCallbacks* callbacks, const char* pemkey);
void raop_server_set_log_level(raop_server_t* raop, int level);
/* -1 for a hardware address over 6 bytes or a password over 64 characters, else the HTTP server's start result
 * (1 started, 0 already running, -1 socket, -2 listen). */
int raop_server_start(raop_server_t* raop, unsigned short* port, const char* hwaddr, int hwaddrlen,
                      const char* password, int width, int height);
void raop_server_stop(raop_server_t* raop);
void raop_server_drop_connections(raop_server_t* raop);
void raop_server_destroy(raop_server_t* raop);

#ifdef __cplusplus
}
#endif

#endif
