#ifndef RECEIVER_AIRPLAY_H
#define RECEIVER_AIRPLAY_H
/* The AirPlay service: the main HTTP port, the mirror-frame port 7100 and an auxiliary port (55556 and 55557
 * in turn) that answers like the main one. */

#include "receiver/receiver.h"

#ifdef __cplusplus
extern "C" {
#endif

#define AIRPLAY_MIRROR_PORT 7100
#define AIRPLAY_AUX_PORT_FIRST 55556

/* Null when slot 4, 5 or 6 is null, the PEM does not parse or memory runs out. */
airplay_server_t* airplay_server_new(int max_clients, const ReceiverCallbacks* callbacks, const char* pemkey);
void airplay_server_set_log_level(airplay_server_t* airplay, int level);
/* Turns the auxiliary port first; -1 for a hardware address over 6 bytes or a password over 64 characters, else
 * the main server's start result (1, 0, -1, -2). */
int airplay_server_start(airplay_server_t* airplay, unsigned short* port, const char* hwaddr, int hwaddrlen,
                         const char* password);
void airplay_server_stop(airplay_server_t* airplay);
void airplay_server_drop_connections(airplay_server_t* airplay);
void airplay_server_destroy(airplay_server_t* airplay);

/* The auxiliary port the last start used. */
unsigned short airplay_server_aux_port(airplay_server_t* airplay);

#ifdef __cplusplus
}
#endif

#endif
