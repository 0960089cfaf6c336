#ifndef RECEIVER_RAOP_INTERNAL_H
#define RECEIVER_RAOP_INTERNAL_H
/* What the RAOP server's dispatcher and its handlers share. */

#include <pthread.h>

#include "platform/crypto/Crypto.h"
#include "receiver/http_request.h"
#include "receiver/http_response.h"
#include "receiver/http_server.h"
#include "receiver/raop.h"

struct raop_server_s {
    ReceiverCallbacks callbacks;
    logger_t* logger;
    http_server_t* http_server;
    rsakey_t* rsakey;
    char hwaddr[6];
    int hwaddrlen;
    int height;
    int width;
    char password[65];
    /* The key pair the last pair-setup copied: pair-verify signs with it and "/info" reports it. */
    pthread_mutex_t pairing_lock;
    unsigned char setup_ed_public[32];
    unsigned char setup_ed_private[64];
};

/* What a handler gives back besides the response's headers. */
typedef struct {
    char* body;
    int body_length;
    int disconnect;
} raop_reply_t;

typedef void (*raop_handler_t)(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                               raop_reply_t* reply);

void raop_handle_options(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                         raop_reply_t* reply);
void raop_handle_announce(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                          raop_reply_t* reply);
void raop_handle_setup(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                       raop_reply_t* reply);
void raop_handle_set_parameter(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                               raop_reply_t* reply);
void raop_handle_flush(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                       raop_reply_t* reply);
void raop_handle_teardown(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                          raop_reply_t* reply);
void raop_handle_record(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                        raop_reply_t* reply);
void raop_handle_get_parameter(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                               raop_reply_t* reply);
void raop_handle_pair_setup(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                            raop_reply_t* reply);
void raop_handle_pair_verify(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                             raop_reply_t* reply);
void raop_handle_auth_setup(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                            raop_reply_t* reply);
void raop_handle_info(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                      raop_reply_t* reply);
void raop_handle_stream_xml(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                            raop_reply_t* reply);
void raop_handle_feedback(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                          raop_reply_t* reply);

/* "IN IP4 a.b.c.d" from the connection's remote address (its first four bytes). */
void raop_remote_text(const raop_connection_t* conn, char* text, size_t size);
/* A text property list in its binary form as the reply body. */
void raop_reply_bplist(raop_reply_t* reply, const char* xml);

#endif
