/* SETUP: the classic form with a "Transport" header, and the property-list form that describes streams. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "receiver/event_channel.h"
#include "receiver/raop_internal.h"
#include "receiver/raop_rtp.h"

#define MIRROR_KEY_VERSION 230.0
#define AUDIO_KEY_VERSION 280.0

static double sender_version(http_request_t* request) {
    const char* agent = http_request_get_header(request, "User-Agent");
    double version = 0;
    if (agent != NULL && strstr(agent, "AirPlay/") != NULL && sscanf(agent, "AirPlay/%lf", &version) != 1) {
        version = 0;
    }
    return version;
}

/* The first 16 bytes of SHA-512(first, second). */
static void sha512_16(const unsigned char* first, size_t first_length, const unsigned char* second,
                      size_t second_length, unsigned char out[16]) {
    sha512_context context;
    unsigned char digest[64];
    sha512_init(&context);
    sha512_update(&context, first, first_length);
    sha512_update(&context, second, second_length);
    sha512_final(&context, digest);
    memcpy(out, digest, 16);
    memset(digest, 0, sizeof digest);
}

/* The stream key, stretched with the pair-verify secret once the sender's version reaches the threshold. */
static void stream_key(const raop_connection_t* conn, double version, double threshold, unsigned char out[16]) {
    if (version >= threshold) {
        sha512_16(conn->stream_key, 16, conn->pair_secret, 32, out);
    } else {
        memcpy(out, conn->stream_key, 16);
    }
}

static void setup_classic(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                          raop_reply_t* reply) {
    raop_server_t* raop = conn->server;
    const char* transport = http_request_get_header(request, "Transport");
    unsigned short control_rport = 0;
    unsigned short timing_rport = 0;
    int use_udp = 1;
    if (transport != NULL) {
        receiver_log(raop->logger, LOGGER_INFO, "Transport: %s", transport);
        use_udp = strncmp(transport, "RTP/AVP/TCP", 11) != 0;
    }
    if (transport != NULL && use_udp) {
        char* copy = strdup(transport);
        char* rest = copy;
        char* item = NULL;
        while (rest != NULL && (item = strsep(&rest, ";")) != NULL) {
            if (sscanf(item, "control_port=%hu", &control_rport) == 1) {
                receiver_log(raop->logger, LOGGER_DEBUG, "Found remote control port: %hu", control_rport);
            }
            if (sscanf(item, "timing_port=%hu", &timing_rport) == 1) {
                receiver_log(raop->logger, LOGGER_DEBUG, "Found remote timing port: %hu", timing_rport);
            }
        }
        free(copy);
    }
    unsigned short control_lport = 0;
    unsigned short timing_lport = 0;
    unsigned short data_lport = 0;
    if (conn->audio != NULL) {
        raop_rtp_start(conn->audio, use_udp, control_rport, timing_rport, &control_lport, &timing_lport, &data_lport);
    } else {
        receiver_log(raop->logger, LOGGER_ERR, "RAOP not initialized at SETUP, playing will fail!");
        reply->disconnect = 1;
    }
    char value[256];
    if (use_udp) {
        snprintf(value, sizeof value,
                 "RTP/AVP/UDP;unicast;mode=record;timing_port=%hu;events;control_port=%hu;server_port=%hu",
                 timing_lport, control_lport, data_lport);
    } else {
        snprintf(value, sizeof value, "RTP/AVP/TCP;unicast;interleaved=0-1;mode=record;server_port=%u", data_lport);
    }
    receiver_log(raop->logger, LOGGER_INFO, "Responding with %s", value);
    http_response_add_header(response, "Transport", value);
    http_response_add_header(response, "Session", "1");
    http_response_add_header(response, "Audio-Jack-Status", "Connected");
}

static int open_event_channel(raop_connection_t* conn, const char* remote) {
    raop_server_t* raop = conn->server;
    if (conn->remotelen == 4) {
        receiver_log(raop->logger, LOGGER_DEBUG, "USE IPV4 %s\n", remote);
    } else {
        receiver_log(raop->logger, LOGGER_DEBUG, "USE IPV6\n");
    }
    event_channel_destroy(conn->event_channel);
    conn->event_channel = event_channel_new(raop->logger, remote);
    if (conn->event_channel == NULL || event_channel_start(conn->event_channel, &conn->event_port) != 0) {
        receiver_log(raop->logger, LOGGER_ERR, "Error initializing the audio decoder");
        receiver_log(raop->logger, LOGGER_ERR, "RAOP not initialized at SETUP, playing will fail!");
        return -1;
    }
    return 0;
}

static uint64_t uint_item(const receiver_plist_binding* plist, plist_t dict, const char* key, int* found) {
    plist_t node = plist->plist_dict_get_item(dict, key);
    uint64_t value = 0;
    *found = node != NULL && plist->plist_get_node_type(node) == RECEIVER_PLIST_UINT;
    if (*found) {
        plist->plist_get_uint_val(node, &value);
    }
    return value;
}

static void audio_format(uint64_t format, const char** rtpmap, const char** fmtp, logger_t* logger) {
    switch (format) {
        case 0x40000:
            *rtpmap = "96 AppleLossless";
            *fmtp = "96 352 0 16 40 10 14 2 255 0 0 44100";
            break;
        case 0x400000:
            *rtpmap = "96 mpeg4-generic/44100/2";
            *fmtp = "96 mode=AAC-main; constantDuration=1024";
            break;
        case 0x1000000:
            *rtpmap = "96 mpeg4-generic/44100/2";
            *fmtp = "96 mode=AAC-eld; constantDuration=480";
            break;
        default:
            *rtpmap = "";
            *fmtp = "";
            receiver_log(logger, LOGGER_DEBUG, "unsupport audio format");
            break;
    }
}

static void setup_mirror(raop_connection_t* conn, double version, uint64_t stream_id) {
    raop_server_t* raop = conn->server;
    char key_text[64];
    char iv_text[64];
    snprintf(key_text, sizeof key_text, "%s%llu", "AirPlayStreamKey", (unsigned long long)stream_id);
    snprintf(iv_text, sizeof iv_text, "%s%llu", "AirPlayStreamIV", (unsigned long long)stream_id);
    unsigned char k[16];
    stream_key(conn, version, MIRROR_KEY_VERSION, k);
    unsigned char key[16];
    unsigned char iv[16];
    sha512_16((const unsigned char*)key_text, strlen(key_text), k, 16, key);
    sha512_16((const unsigned char*)iv_text, strlen(iv_text), k, 16, iv);
    if (raop->callbacks.mirror_set_key != NULL) {
        raop->callbacks.mirror_set_key(conn, key, iv);
    }
    memset(k, 0, sizeof k);
    memset(key, 0, sizeof key);
}

static int setup_audio(raop_connection_t* conn, const receiver_plist_binding* plist, plist_t stream, char* remote,
                       size_t remote_size) {
    raop_server_t* raop = conn->server;
    int found = 0;
    const unsigned short control_rport = (unsigned short)uint_item(plist, stream, "controlPort", &found);
    const uint64_t format = uint_item(plist, stream, "audioFormat", &found);
    if (conn->remotelen == 4) {
        snprintf(remote, remote_size, "%s %d.%d.%d.%d", "IN IP4", conn->remote[0], conn->remote[1], conn->remote[2],
                 conn->remote[3]);
    } else {
        remote[0] = '\0';
    }
    const char* rtpmap = NULL;
    const char* fmtp = NULL;
    audio_format(format, &rtpmap, &fmtp, raop->logger);
    raop_rtp_destroy(conn->audio);
    conn->audio = raop_rtp_init(raop->logger, &raop->callbacks, remote, rtpmap, fmtp, conn->audio_key, conn->audio_iv);
    if (conn->audio == NULL) {
        receiver_log(raop->logger, LOGGER_ERR, "RAOP not initialized at SETUP, playing will fail!");
        return -1;
    }
    raop_rtp_start(conn->audio, 1, control_rport, 0, &conn->control_port, &conn->timing_port, &conn->data_port);
    return 0;
}

static void reply_streams(raop_reply_t* reply, http_response_t* response, const raop_connection_t* conn, long type,
                          double version, int had_ekey) {
    char xml[1024];
    static const char head[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>";
    if (type == 96) {
        char event_text[64] = "";
        if (version < MIRROR_KEY_VERSION) {
            snprintf(event_text, sizeof event_text, "<key>eventPort</key><integer>%u</integer>", conn->event_port);
        }
        snprintf(xml, sizeof xml,
                 "%s<key>streams</key><array><dict><key>dataPort</key><integer>%u</integer><key>controlPort</key>"
                 "<integer>%u</integer><key>type</key><integer>96</integer></dict></array>%s"
                 "<key>timingPort</key><integer>%u</integer></dict></plist>",
                 head, conn->data_port, conn->control_port, event_text, conn->timing_port);
    } else if (type == 110 && had_ekey) {
        snprintf(xml, sizeof xml,
                 "%s<key>eventPort</key><integer>%u</integer><key>streams</key><array><dict><key>dataPort</key>"
                 "<integer>7100</integer><key>type</key><integer>110</integer></dict></array>"
                 "<key>timingPort</key><integer>0</integer></dict></plist>",
                 head, conn->event_port);
    } else if (type == 110) {
        snprintf(xml, sizeof xml,
                 "%s<key>streams</key><array><dict><key>type</key><integer>110</integer><key>dataPort</key>"
                 "<integer>7100</integer></dict></array></dict></plist>",
                 head);
    } else {
        http_response_add_header(response, "Content-Length", "0");
        return;
    }
    raop_reply_bplist(reply, xml);
}

static void setup_streams(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                          raop_reply_t* reply) {
    raop_server_t* raop = conn->server;
    const receiver_plist_binding* plist = receiver_plist();
    int length = 0;
    const char* body = http_request_get_data(request, &length);
    plist_t root = NULL;
    if (plist != NULL && body != NULL && length > 0) {
        plist->plist_from_bin(body, (uint32_t)length, &root);
    }
    if (root == NULL || plist->plist_dict_get_size(root) == 0) {
        if (root != NULL) {
            plist->plist_free(root);
        }
        return;
    }
    http_response_add_header(response, "Content-Type", "application/x-apple-binary-plist");
    const double version = sender_version(request);
    plist_t eiv = plist->plist_dict_get_item(root, "eiv");
    if (eiv != NULL && plist->plist_get_node_type(eiv) == RECEIVER_PLIST_DATA) {
        char* data = NULL;
        uint64_t data_length = 0;
        plist->plist_get_data_val(eiv, &data, &data_length);
        receiver_log(raop->logger, LOGGER_DEBUG, "aesivlen: %d", (int)data_length);
        if (data != NULL && data_length >= 16) {
            memcpy(conn->stream_iv, data, 16);
        } else {
            receiver_log(raop->logger, LOGGER_ERR, "The stream IV is %d bytes, not 16", (int)data_length);
            reply->disconnect = 1;
        }
        plist->plist_free_string_val(data);
    }
    const int had_ekey = plist->plist_dict_get_item(root, "ekey") != NULL;
    if (had_ekey) {
        receiver_log(raop->logger, LOGGER_ERR, "The sender's key exchange (ekey) is not supported");
        reply->disconnect = 1;
    }
    long type = -1;
    plist_t streams = plist->plist_dict_get_item(root, "streams");
    if (streams != NULL && plist->plist_get_node_type(streams) == RECEIVER_PLIST_ARRAY) {
        for (uint32_t i = 0; i < plist->plist_array_get_size(streams); i++) {
            plist_t stream = plist->plist_array_get_item(streams, i);
            int found = 0;
            const uint64_t stream_type = uint_item(plist, stream, "type", &found);
            if (found) {
                type = (long)stream_type;
            }
            int has_id = 0;
            const uint64_t stream_id = uint_item(plist, stream, "streamConnectionID", &has_id);
            char remote[64] = "";
            if (type == 110) {
                if (has_id) {
                    setup_mirror(conn, version, stream_id);
                }
                raop_remote_text(conn, remote, sizeof remote);
                if (conn->event_port == 0 && open_event_channel(conn, remote) != 0) {
                    reply->disconnect = 1;
                }
            } else if (type == 96) {
                stream_key(conn, version, AUDIO_KEY_VERSION, conn->audio_key);
                memcpy(conn->audio_iv, conn->stream_iv, 16);
                if (setup_audio(conn, plist, stream, remote, sizeof remote) != 0) {
                    reply->disconnect = 1;
                } else if (conn->event_port == 0 && open_event_channel(conn, remote) != 0) {
                    reply->disconnect = 1;
                }
                receiver_log(raop->logger, LOGGER_DEBUG, "Found audio stream\n");
            }
        }
    }
    plist->plist_free(root);
    reply_streams(reply, response, conn, type, version, had_ekey);
}

void raop_handle_setup(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                       raop_reply_t* reply) {
    const char* type = http_request_get_header_nocase(request, "Content-Type");
    if (type != NULL && strcmp(type, "application/x-apple-binary-plist") == 0) {
        setup_streams(conn, request, response, reply);
    } else {
        setup_classic(conn, request, response, reply);
    }
}
