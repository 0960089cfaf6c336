#ifndef RECEIVER_EVENT_CHANNEL_H
#define RECEIVER_EVENT_CHANNEL_H
/* The event channel a RAOP session opens for its sender: one TCP client from the sender's address, whose bytes
 * are read and dropped. */

#include "receiver/logger.h"
#include "receiver/receiver.h"

#ifdef __cplusplus
extern "C" {
#endif

/* remote: "IN IP4 <address>" or "IN IP6 <address>"; null for anything else. */
raop_event_channel_t* event_channel_new(logger_t* logger, const char* remote);
/* Listens on a free port (written out) and starts the thread; 0, or -1 when the sockets fail. */
int event_channel_start(raop_event_channel_t* channel, unsigned short* port);
void event_channel_stop(raop_event_channel_t* channel);
void event_channel_destroy(raop_event_channel_t* channel);

#ifdef __cplusplus
}
#endif

#endif
