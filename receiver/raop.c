#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "platform/log/LogC.h"
#include "receiver/address_log.h"
#include "receiver/digest.h"
#include "receiver/event_channel.h"
#include "receiver/netutils.h"
#include "receiver/pairing.h"
#include "receiver/raop_internal.h"
#include "receiver/raop_rtp.h"
#include "receiver/utils.h"

#define RAOP_MODE -1
#define RAOP_REALM "AppleTV"

static void* conn_init(void* opaque, unsigned char* local, int locallen, unsigned char* remote, int remotelen) {
    raop_server_t* raop = opaque;
    raop_connection_t* conn = calloc(1, sizeof(raop_connection_t));
    if (conn == NULL) {
        return NULL;
    }
    conn->kind = RECEIVER_CONNECTION_RAOP;
    conn->server = raop;
    conn->local = utils_memdup(local, (size_t)locallen);
    conn->locallen = locallen;
    conn->remote = utils_memdup(remote, (size_t)remotelen);
    conn->remotelen = remotelen;
    conn->auth_pending = (int32_t)strlen(raop->password);
    conn->data_port = 7100;
    if ((locallen > 0 && conn->local == NULL) || (remotelen > 0 && conn->remote == NULL)) {
        free(conn->local);
        free(conn->remote);
        free(conn);
        return NULL;
    }
    address_log(raop->logger, "Raop Local", local, locallen);
    address_log(raop->logger, "Raop Remote", remote, remotelen);
    if (raop->callbacks.conn_allowed != NULL && !raop->callbacks.conn_allowed(conn, remote, remotelen)) {
        free(conn->local);
        free(conn->remote);
        free(conn);
        return NULL;
    }
    digest_generate_nonce(conn->nonce, sizeof conn->nonce);
    return conn;
}

static void conn_destroy(void* opaque) {
    raop_connection_t* conn = opaque;
    raop_rtp_destroy(conn->audio);
    event_channel_destroy(conn->event_channel);
    pairing_destroy(conn->pair_verify);
    free(conn->local);
    free(conn->remote);
    memset(conn, 0, sizeof *conn);
    free(conn);
}

void raop_remote_text(const raop_connection_t* conn, char* text, size_t size) {
    const unsigned char* r = conn->remote;
    if (conn->remotelen >= 4) {
        snprintf(text, size, "IN IP4 %d.%d.%d.%d", r[0], r[1], r[2], r[3]);
    } else {
        snprintf(text, size, "IN IP4 0.0.0.0");
    }
}

void raop_reply_bplist(raop_reply_t* reply, const char* xml) {
    uint32_t length = 0;
    reply->body = receiver_plist_xml_to_bin(xml, &length);
    reply->body_length = reply->body != NULL ? (int)length : 0;
}

/* Returns 1 when the request may be handled: the digest answered, or nothing was pending. */
static int check_digest(raop_connection_t* conn, http_request_t* request, const char* method,
                        http_response_t** response) {
    raop_server_t* raop = conn->server;
    const char* authorization = http_request_get_header(request, "Authorization");
    receiver_log(raop->logger, LOGGER_DEBUG, "Our nonce: %s", conn->nonce);
    if (authorization != NULL) {
        receiver_log(raop->logger, LOGGER_DEBUG, "Authorization: %s", authorization);
    }
    if (digest_is_valid(RAOP_REALM, raop->password, conn->nonce, method, http_request_get_url(request),
                        authorization)) {
        conn->auth_pending = 0;
        receiver_log(raop->logger, LOGGER_DEBUG, "Authentication successful!");
        return 1;
    }
    conn->auth_pending = 1;
    http_response_destroy(*response);
    *response = http_response_init("RTSP/1.0", 401, "Unauthorized");
    char value[128];
    snprintf(value, sizeof value, "Digest realm=\"%s\", nonce=\"%s\"", RAOP_REALM, conn->nonce);
    http_response_add_header(*response, "WWW-Authenticate", value);
    receiver_log(raop->logger, LOGGER_DEBUG, "Authentication unsuccessful, sending Unauthorized");
    return 0;
}

static void answer_challenge(raop_connection_t* conn, http_request_t* request, http_response_t* response) {
    raop_server_t* raop = conn->server;
    const char* challenge = http_request_get_header(request, "Apple-Challenge");
    if (challenge == NULL) {
        return;
    }
    char signature[512];
    if (rsakey_sign(raop->rsakey, signature, sizeof signature, challenge, conn->local, conn->locallen,
                    (const unsigned char*)raop->hwaddr, raop->hwaddrlen) < 0) {
        receiver_log(raop->logger, LOGGER_WARNING, "Could not answer the challenge");
        return;
    }
    http_response_add_header(response, "Apple-Response", signature);
    receiver_log(raop->logger, LOGGER_DEBUG, "Got challenge: %s", challenge);
    receiver_log(raop->logger, LOGGER_DEBUG, "Got response: %s", signature);
}

static raop_handler_t choose_handler(const char* method, const char* url) {
    static const struct {
        const char* method;
        raop_handler_t handler;
    } methods[] = {
        {"OPTIONS", raop_handle_options},       {"ANNOUNCE", raop_handle_announce}, {"SETUP", raop_handle_setup},
        {"SET_PARAMETER", raop_handle_set_parameter}, {"FLUSH", raop_handle_flush},
        {"TEARDOWN", raop_handle_teardown},     {"RECORD", raop_handle_record},
        {"GET_PARAMETER", raop_handle_get_parameter},
    };
    const int is_post = strcmp(method, "POST") == 0;
    const int is_get = strcmp(method, "GET") == 0;
    if (is_post && strcmp(url, "/pair-setup") == 0) {
        return raop_handle_pair_setup;
    }
    if (is_post && strcmp(url, "/pair-verify") == 0) {
        return raop_handle_pair_verify;
    }
    if (is_post && strcmp(url, "/auth-setup") == 0) {
        return raop_handle_auth_setup;
    }
    if (is_get && strcmp(url, "/info") == 0) {
        return raop_handle_info;
    }
    if (is_get && strcmp(url, "/stream.xml") == 0) {
        return raop_handle_stream_xml;
    }
    for (size_t i = 0; i < sizeof methods / sizeof methods[0]; i++) {
        if (strcmp(method, methods[i].method) == 0) {
            return methods[i].handler;
        }
    }
    if (is_post && strcmp(url, "/feedback") == 0) {
        return raop_handle_feedback;
    }
    return NULL;
}

static void log_request(raop_server_t* raop, http_request_t* request, const char* method, const char* url) {
    if (!platform_log_enabled(LOGGER_DEBUG)) {
        return;
    }
    int length = 0;
    const char* body = http_request_get_data(request, &length);
    char* hex = utils_hex_lower((const unsigned char*)body, length);
    receiver_log(raop->logger, LOGGER_DEBUG, "==============================================================");
    receiver_log(raop->logger, LOGGER_DEBUG, "http request %s %s", method, url);
    receiver_log(raop->logger, LOGGER_DEBUG, "data: %s", hex != NULL ? hex : "");
    free(hex);
}

static void conn_request(void* opaque, http_request_t* request, http_response_t** response_out) {
    raop_connection_t* conn = opaque;
    raop_server_t* raop = conn->server;
    const char* method = http_request_get_method(request);
    const char* url = http_request_get_url(request);
    const char* cseq = http_request_get_header(request, "CSeq");
    if (method == NULL || url == NULL || cseq == NULL) {
        return;
    }
    char date[64] = "";
    const time_t now = time(NULL);
    struct tm utc;
    if (gmtime_r(&now, &utc) != NULL && asctime_r(&utc, date) != NULL) {
        date[strcspn(date, "\n")] = '\0';
    }
    log_request(raop, request, method, url);

    http_response_t* response = http_response_init("RTSP/1.0", 200, "OK");
    if (response == NULL) {
        return;
    }
    int handle = 1;
    if (strcmp(method, "OPTIONS") != 0 && conn->auth_pending) {
        handle = check_digest(conn, request, method, &response);
        receiver_log(raop->logger, LOGGER_DEBUG, "Auth: %d", conn->auth_pending);
    }
    if (!conn->auth_pending) {
        answer_challenge(conn, request, response);
    }
    raop_reply_t reply = {NULL, 0, 0};
    if (handle) {
        const raop_handler_t handler = choose_handler(method, url);
        if (handler != NULL) {
            handler(conn, request, response, &reply);
        }
    }
    http_response_add_header(response, "Server", "AirTunes/150.33");
    http_response_add_header(response, "CSeq", cseq);
    http_response_add_header(response, "Date", date);
    http_response_finish(response, reply.body, reply.body_length);
    http_response_set_disconnect(response, reply.disconnect);
    free(reply.body);
    receiver_log(raop->logger, LOGGER_DEBUG, "Handled request %s with URL %s", method, url);
    *response_out = response;
}

raop_server_t* raop_server_new(int max_clients, const ReceiverCallbacks* callbacks, const char* pemkey) {
    if (!receiver_callbacks_usable(callbacks) || netutils_init() < 0) {
        return NULL;
    }
    raop_server_t* raop = calloc(1, sizeof(raop_server_t));
    if (raop == NULL) {
        netutils_cleanup();
        return NULL;
    }
    pthread_mutex_init(&raop->pairing_lock, NULL);
    raop->callbacks = *callbacks;
    raop->logger = logger_init();
    raop->rsakey = rsakey_init_pem(pemkey);
    const http_server_callbacks_t server_callbacks = {raop, conn_init, conn_request, conn_destroy};
    if (raop->logger != NULL && raop->rsakey != NULL) {
        raop->http_server = http_server_init(raop->logger, &server_callbacks, max_clients, RAOP_MODE);
    }
    if (raop->http_server == NULL) {
        raop_server_destroy(raop);
        return NULL;
    }
    return raop;
}

void raop_server_set_log_level(raop_server_t* raop, int level) {
    if (raop != NULL) {
        logger_set_level(raop->logger, level);
    }
}

int raop_server_start(raop_server_t* raop, unsigned short* port, const char* hwaddr, int hwaddrlen,
                      const char* password, int width, int height) {
    if (raop == NULL || port == NULL || hwaddr == NULL || hwaddrlen < 0 || hwaddrlen > (int)sizeof raop->hwaddr ||
        (password != NULL && strlen(password) > sizeof raop->password - 1)) {
        return -1;
    }
    memcpy(raop->hwaddr, hwaddr, (size_t)hwaddrlen);
    raop->hwaddrlen = hwaddrlen;
    snprintf(raop->password, sizeof raop->password, "%s", password != NULL ? password : "");
    raop->width = width;
    raop->height = height;
    return http_server_start(raop->http_server, port);
}

void raop_server_stop(raop_server_t* raop) {
    if (raop != NULL) {
        http_server_stop(raop->http_server);
    }
}

void raop_server_drop_connections(raop_server_t* raop) {
    if (raop != NULL) {
        http_server_drop_all(raop->http_server);
    }
}

void raop_server_destroy(raop_server_t* raop) {
    if (raop == NULL) {
        return;
    }
    http_server_destroy(raop->http_server);
    rsakey_destroy(raop->rsakey);
    logger_destroy(raop->logger);
    pthread_mutex_destroy(&raop->pairing_lock);
    memset(raop->setup_ed_private, 0, sizeof raop->setup_ed_private);
    free(raop);
    netutils_cleanup();
}
