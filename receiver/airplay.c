#include "receiver/airplay.h"

#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/crypto/Crypto.h"
#include "receiver/address_log.h"
#include "receiver/dnssd.h"
#include "receiver/http_server.h"
#include "receiver/netutils.h"
#include "receiver/pairing.h"
#include "receiver/utils.h"

#define AIRPLAY_MODE_MAIN 0
#define AIRPLAY_MODE_AUX 2

struct airplay_server_s {
    ReceiverCallbacks callbacks;
    logger_t* logger;
    http_server_t* http_server;
    http_server_t* mirror_server;
    http_server_t* aux_server;
    rsakey_t* rsakey;
    char hwaddr[6];
    int hwaddrlen;
    char password[65];
    unsigned short aux_port;
};

/* Process-wide, as the services share them: the playback rate and the auxiliary-port alternation. */
static atomic_int playback_rate;
static atomic_uint aux_port_turn;

static void* conn_init(void* opaque, unsigned char* local, int locallen, unsigned char* remote, int remotelen) {
    airplay_server_t* airplay = opaque;
    airplay_connection_t* conn = calloc(1, sizeof(airplay_connection_t));
    if (conn == NULL) {
        return NULL;
    }
    conn->kind = RECEIVER_CONNECTION_AIRPLAY;
    conn->server = airplay;
    conn->local = utils_memdup(local, (size_t)locallen);
    conn->locallen = locallen;
    conn->remote = utils_memdup(remote, (size_t)remotelen);
    conn->remotelen = remotelen;
    if ((locallen > 0 && conn->local == NULL) || (remotelen > 0 && conn->remote == NULL)) {
        free(conn->local);
        free(conn->remote);
        free(conn);
        return NULL;
    }
    address_log(airplay->logger, "Local", local, locallen);
    address_log(airplay->logger, "Remote", remote, remotelen);
    return conn;
}

static void conn_destroy(void* opaque) {
    airplay_connection_t* conn = opaque;
    pairing_destroy(conn->pair_verify);
    free(conn->local);
    free(conn->remote);
    free(conn);
}

/* The decimal integer at a fixed offset of the text; what lies past its end reads as 0. */
static long number_at(const char* text, size_t offset) {
    return strlen(text) > offset ? strtol(text + offset, NULL, 10) : 0;
}

static void binary_body(const char* xml, char** data, int* length) {
    uint32_t bin_length = 0;
    char* bin = receiver_plist_xml_to_bin(xml, &bin_length);
    *data = bin;
    *length = (int)bin_length;
}

static void handle_server_info(char** data, int* length) {
    static const char xml[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
        "<key>width</key><integer>1280</integer><key>height</key><integer>720</integer>"
        "<key>version</key><string>110.92</string></dict></plist>";
    binary_body(xml, data, length);
}

static void handle_playback_info(airplay_connection_t* conn, char** data, int* length) {
    const ReceiverCallbacks* callbacks = &conn->server->callbacks;
    const int duration = callbacks->video_get_duration != NULL ? callbacks->video_get_duration(conn) / 1000 : 0;
    const int rate = atomic_load(&playback_rate);
    const int position =
        (callbacks->video_get_position != NULL ? callbacks->video_get_position(conn) / 1000 : 0) + (rate != 0 ? 1 : 0);
    char xml[2048];
    snprintf(xml, sizeof xml,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
             "<key>duration</key><real>%d</real>"
             "<key>loadedTimeRanges</key><array><dict><key>duration</key><real>%d</real>"
             "<key>start</key><real>0.0</real></dict></array>"
             "<key>playbackBufferEmpty</key><true/><key>playbackBufferFull</key><false/>"
             "<key>playbackLikelyToKeepUp</key><true/>"
             "<key>position</key><real>%d</real><key>rate</key><real>%d</real>"
             "<key>readyToPlay</key><true/>"
             "<key>seekableTimeRanges</key><array><dict><key>duration</key><real>%d</real>"
             "<key>start</key><real>0.0</real></dict></array></dict></plist>",
             duration, duration, position, rate, duration);
    binary_body(xml, data, length);
}

static char* plist_text(const receiver_plist_binding* plist, plist_t root, const char* key) {
    plist_t node = plist->plist_dict_get_item(root, key);
    char* value = NULL;
    if (node != NULL && plist->plist_get_node_type(node) == RECEIVER_PLIST_STRING) {
        plist->plist_get_string_val(node, &value);
    }
    return value;
}

static void play_binary(airplay_connection_t* conn, const char* body, int length) {
    const receiver_plist_binding* plist = receiver_plist();
    plist_t root = NULL;
    if (plist == NULL) {
        return;
    }
    plist->plist_from_bin(body, (uint32_t)length, &root);
    if (root == NULL) {
        return;
    }
    char* item_type = plist_text(plist, root, "itemType");
    char* path = plist_text(plist, root, "path");
    char* location = plist_text(plist, root, "Content-Location");
    double start = 0;
    plist_t start_node = plist->plist_dict_get_item(root, "Start-Position-Seconds");
    if (start_node != NULL && plist->plist_get_node_type(start_node) == RECEIVER_PLIST_REAL) {
        plist->plist_get_real_val(start_node, &start);
    }
    const int playable = (item_type != NULL && strncmp(item_type, "purchased", 9) == 0) ||
                         (path != NULL && strstr(path, "iTunes_Control") != NULL);
    if (playable) {
        conn->server->callbacks.video_play(conn, location != NULL ? location : "", 0.0f, start * 1000.0);
        atomic_store(&playback_rate, 1);
    }
    plist->plist_free_string_val(item_type);
    plist->plist_free_string_val(path);
    plist->plist_free_string_val(location);
    plist->plist_free(root);
}

static void play_text(airplay_connection_t* conn, const char* body, int length) {
    /* "Content-Location: " is 18 characters; the URL ends at a blank or a line end. */
    char url[4096] = "";
    if (length > 18) {
        size_t url_length = strcspn(body + 18, " \r\n");
        if (url_length >= sizeof url) {
            url_length = sizeof url - 1;
        }
        memcpy(url, body + 18, url_length);
        url[url_length] = '\0';
    }
    float start = 0.0f;
    const char* start_name = strstr(body, "Start-Position");
    if (start_name != NULL && strlen(start_name) > 16) {
        start = strtof(start_name + 16, NULL);
    }
    conn->server->callbacks.video_play(conn, url, start, 0.0);
    atomic_store(&playback_rate, 1);
}

static void handle_play(airplay_connection_t* conn, http_request_t* request) {
    int length = 0;
    const char* body = http_request_get_data(request, &length);
    if (conn->server->callbacks.video_play == NULL || body == NULL || length <= 0) {
        return;
    }
    const char* type = http_request_get_header_nocase(request, "Content-Type");
    if (type != NULL && strcmp(type, "application/x-apple-binary-plist") == 0) {
        play_binary(conn, body, length);
    } else {
        play_text(conn, body, length);
    }
}

static void handle_pair_verify(airplay_connection_t* conn, http_request_t* request, http_response_t* response,
                               char** data, int* length) {
    unsigned char ed_public[32];
    unsigned char ed_private[64];
    dnssd_get_process_keys(ed_public, ed_private);
    int disconnect = 0;
    const pairing_result_t result = pairing_answer_verify(&conn->pair_verify, ed_public, ed_private, request, response,
                                                          data, length, &disconnect);
    memset(ed_private, 0, sizeof ed_private);
    http_response_set_disconnect(response, disconnect);
    if (result == PAIRING_FAILED) {
        receiver_log(conn->server->logger, LOGGER_WARNING, "Pair-verify failed; closing the connection");
    }
}

static void conn_request(void* opaque, http_request_t* request, http_response_t** response_out) {
    airplay_connection_t* conn = opaque;
    airplay_server_t* airplay = conn->server;
    const char* method = http_request_get_method(request);
    const char* url = http_request_get_url(request);
    if (method == NULL || url == NULL) {
        return;
    }
    http_response_t* response = http_response_init("HTTP/1.1", 200, "OK");
    if (response == NULL) {
        return;
    }
    receiver_log(airplay->logger, LOGGER_INFO, "Method: %s uri: %s", method, url);
    const ReceiverCallbacks* callbacks = &airplay->callbacks;
    char* data = NULL;
    int length = 0;
    const int is_post = strcmp(method, "POST") == 0;
    const int is_get = strcmp(method, "GET") == 0;
    if (is_post && strcmp(url, "/pair-verify") == 0) {
        handle_pair_verify(conn, request, response, &data, &length);
    } else if (is_get && strcmp(url, "/server-info") == 0) {
        handle_server_info(&data, &length);
    } else if (is_get && strcmp(url, "/playback-info") == 0) {
        handle_playback_info(conn, &data, &length);
    } else if (is_post && strcmp(url, "/play") == 0) {
        handle_play(conn, request);
    } else if (is_post && strcmp(url, "/stop") == 0) {
        if (callbacks->video_stop != NULL) {
            callbacks->video_stop(conn);
        }
    } else if (is_post && strncmp(url, "/scrub", 6) == 0) {
        /* Senders write /scrub?position=<seconds>. */
        if (callbacks->video_scrub != NULL) {
            callbacks->video_scrub(conn, (int)number_at(url, 16) * 1000);
        }
    } else if (is_post && strncmp(url, "/rate", 5) == 0) {
        /* Senders write /rate?value=<rate>. */
        const int rate = (int)number_at(url, 12);
        atomic_store(&playback_rate, rate);
        if (rate != 0 && callbacks->video_resume != NULL) {
            callbacks->video_resume(conn);
        } else if (rate == 0 && callbacks->video_pause != NULL) {
            callbacks->video_pause(conn);
        }
    }
    if (data == NULL || length <= 0) {
        /* Without a length an HTTP/1.1 client reads an answer until the connection closes. */
        http_response_add_header(response, "Content-Length", "0");
    }
    http_response_finish(response, data, length);
    free(data);
    *response_out = response;
}

airplay_server_t* airplay_server_new(int max_clients, const ReceiverCallbacks* callbacks, const char* pemkey) {
    if (!receiver_callbacks_usable(callbacks) || netutils_init() < 0) {
        return NULL;
    }
    airplay_server_t* airplay = calloc(1, sizeof(airplay_server_t));
    if (airplay == NULL) {
        netutils_cleanup();
        return NULL;
    }
    airplay->callbacks = *callbacks;
    airplay->logger = logger_init();
    airplay->rsakey = rsakey_init_pem(pemkey);
    const http_server_callbacks_t server_callbacks = {airplay, conn_init, conn_request, conn_destroy};
    if (airplay->logger != NULL && airplay->rsakey != NULL) {
        airplay->http_server = http_server_init(airplay->logger, &server_callbacks, max_clients, AIRPLAY_MODE_MAIN);
        airplay->mirror_server =
            http_server_init(airplay->logger, &server_callbacks, max_clients, HTTP_SERVER_MODE_MIRROR);
        airplay->aux_server = http_server_init(airplay->logger, &server_callbacks, max_clients, AIRPLAY_MODE_AUX);
    }
    if (airplay->http_server == NULL || airplay->mirror_server == NULL || airplay->aux_server == NULL) {
        airplay_server_destroy(airplay);
        return NULL;
    }
    return airplay;
}

void airplay_server_set_log_level(airplay_server_t* airplay, int level) {
    if (airplay != NULL) {
        logger_set_level(airplay->logger, level);
    }
}

int airplay_server_start(airplay_server_t* airplay, unsigned short* port, const char* hwaddr, int hwaddrlen,
                         const char* password) {
    if (airplay == NULL || port == NULL) {
        return -1;
    }
    const unsigned turn = atomic_fetch_add(&aux_port_turn, 1);
    airplay->aux_port = (unsigned short)(AIRPLAY_AUX_PORT_FIRST + turn % 2);
    if (hwaddr == NULL || hwaddrlen < 0 || hwaddrlen > (int)sizeof airplay->hwaddr ||
        (password != NULL && strlen(password) > sizeof airplay->password - 1)) {
        return -1;
    }
    memcpy(airplay->hwaddr, hwaddr, (size_t)hwaddrlen);
    airplay->hwaddrlen = hwaddrlen;
    snprintf(airplay->password, sizeof airplay->password, "%s", password != NULL ? password : "");
    unsigned short mirror_port = AIRPLAY_MIRROR_PORT;
    unsigned short aux_port = airplay->aux_port;
    http_server_start(airplay->mirror_server, &mirror_port);
    http_server_start(airplay->aux_server, &aux_port);
    return http_server_start(airplay->http_server, port);
}

unsigned short airplay_server_aux_port(airplay_server_t* airplay) {
    return airplay != NULL ? airplay->aux_port : 0;
}

void airplay_server_stop(airplay_server_t* airplay) {
    if (airplay != NULL) {
        http_server_stop(airplay->http_server);
        http_server_stop(airplay->mirror_server);
        http_server_stop(airplay->aux_server);
    }
}

void airplay_server_drop_connections(airplay_server_t* airplay) {
    if (airplay != NULL) {
        http_server_drop_all(airplay->http_server);
        http_server_drop_all(airplay->mirror_server);
        http_server_drop_all(airplay->aux_server);
    }
}

void airplay_server_destroy(airplay_server_t* airplay) {
    if (airplay == NULL) {
        return;
    }
    http_server_destroy(airplay->http_server);
    http_server_destroy(airplay->mirror_server);
    http_server_destroy(airplay->aux_server);
    rsakey_destroy(airplay->rsakey);
    logger_destroy(airplay->logger);
    free(airplay);
    netutils_cleanup();
}
