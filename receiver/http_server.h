#ifndef RECEIVER_HTTP_SERVER_H
#define RECEIVER_HTTP_SERVER_H
/* One TCP port of the receiver: a listening socket, a fixed table of connections and one thread. Mode 1 reads
 * the mirror-frame stream; every other mode reads HTTP/RTSP requests with interleaved "$" packets. */

#include "receiver/http_request.h"
#include "receiver/http_response.h"
#include "receiver/logger.h"

#ifdef __cplusplus
extern "C" {
#endif

#define HTTP_SERVER_MODE_MIRROR 1

/* Mirror-frame payloads are 1..0x400000 bytes. */
#define HTTP_SERVER_MAX_UNIT 0x400000

typedef struct {
    /* The service's server record; its first field is its copy of ReceiverCallbacks. */
    void* opaque;
    /* The connection record, or null to refuse. */
    void* (*conn_init)(void* opaque, unsigned char* local, int locallen, unsigned char* remote, int remotelen);
    void (*conn_request)(void* conn, http_request_t* request, http_response_t** response);
    void (*conn_destroy)(void* conn);
} http_server_callbacks_t;

typedef struct http_server_s http_server_t;

http_server_t* http_server_init(logger_t* logger, const http_server_callbacks_t* callbacks, int max_connections,
                                int mode);
/* 1 started, 0 already running, -1 socket or bind failed, -2 listen failed. *port 0 takes a free port. */
int http_server_start(http_server_t* server, unsigned short* port);
/* Waits for the thread, which removes every connection first. */
void http_server_stop(http_server_t* server);
/* Every connection is removed at the thread's next pass; the server keeps listening. */
void http_server_drop_all(http_server_t* server);
void http_server_destroy(http_server_t* server);

#ifdef __cplusplus
}
#endif

#endif
