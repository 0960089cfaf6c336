/* The server's readers over loopback: the first byte picks the mirror-frame or the request mode, the rest is
 * what a sender writes before it closes. */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "loopback_sender.h"
#include "receiver/http_server.h"
#include "receiver/receiver.h"

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

typedef struct {
    ReceiverCallbacks callbacks;
} fuzz_owner_t;

static fuzz_owner_t owner;

static void* conn_init(void* opaque, unsigned char* local, int locallen, unsigned char* remote, int remotelen) {
    (void)opaque;
    (void)local;
    (void)locallen;
    (void)remote;
    (void)remotelen;
    raop_connection_t* conn = calloc(1, sizeof(raop_connection_t));
    if (conn != NULL) {
        conn->kind = RECEIVER_CONNECTION_RAOP;
        conn->push_marker = 2;
    }
    return conn;
}

static void conn_request(void* conn, http_request_t* request, http_response_t** response) {
    (void)conn;
    const char* cseq = http_request_get_header(request, "CSeq");
    *response = http_response_init("RTSP/1.0", 200, "OK");
    if (cseq != NULL) {
        http_response_add_header(*response, "CSeq", cseq);
    }
    int length = 0;
    const char* body = http_request_get_data(request, &length);
    http_response_finish(*response, body, length);
}

static void conn_destroy(void* conn) {
    free(conn);
}

static unsigned short start(http_server_t** server, int mode) {
    const http_server_callbacks_t callbacks = {&owner, conn_init, conn_request, conn_destroy};
    *server = http_server_init(NULL, &callbacks, 4, mode);
    unsigned short port = 0;
    http_server_start(*server, &port);
    return port;
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static http_server_t* servers[2];
    static unsigned short ports[2];
    if (ports[0] == 0) {
        ports[0] = start(&servers[0], HTTP_SERVER_MODE_MIRROR);
        ports[1] = start(&servers[1], -1);
    }
    if (size < 1) {
        return 0;
    }
    const int which = data[0] & 1;
    fuzz_send_over_loopback(ports[which], data + 1, size - 1);
    return 0;
}
