/* The RAOP methods other than SETUP. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "receiver/dnssd.h"
#include "receiver/pairing.h"
#include "receiver/raop_internal.h"
#include "receiver/raop_rtp.h"
#include "receiver/sdp.h"
#include "receiver/utils.h"

#define JACK_STATUS "connected; type=analog"

void raop_handle_options(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                         raop_reply_t* reply) {
    (void)conn, (void)request, (void)reply;
    http_response_add_header(response, "Public",
                             "ANNOUNCE, SETUP, PLAY, DESCRIBE, REDIRECT, RECORD, PAUSE, FLUSH, TEARDOWN, OPTIONS, "
                             "GET_PARAMETER, SET_PARAMETER, POST, GET");
}

/* The audio key of an SDP: 1 with a 16-byte key, 0 without one (no key at all), -1 when it cannot be used. */
static int announced_key(raop_connection_t* conn, sdp_t* sdp, unsigned char key[16]) {
    raop_server_t* raop = conn->server;
    const char* rsaaeskey = sdp_get_rsaaeskey(sdp);
    const char* fpaeskey = sdp_get_fpaeskey(sdp);
    if (rsaaeskey != NULL) {
        const int length = rsakey_decrypt(raop->rsakey, key, 16, rsaaeskey);
        receiver_log(raop->logger, LOGGER_DEBUG, "aeskeylen: %d", length);
        if (length != 16) {
            receiver_log(raop->logger, LOGGER_ERR, "The announced audio key is %d bytes, not 16", length);
            return -1;
        }
        return 1;
    }
    if (fpaeskey != NULL) {
        receiver_log(raop->logger, LOGGER_ERR, "The sender's key exchange (fpaeskey) is not supported");
        return -1;
    }
    return 0;
}

void raop_handle_announce(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                          raop_reply_t* reply) {
    (void)response;
    raop_server_t* raop = conn->server;
    int length = 0;
    const char* body = http_request_get_data(request, &length);
    if (body == NULL || length <= 0) {
        return;
    }
    sdp_t* sdp = sdp_parse(body, length);
    if (sdp == NULL) {
        reply->disconnect = 1;
        return;
    }
    char remote[64];
    raop_remote_text(conn, remote, sizeof remote);
    receiver_log(raop->logger, LOGGER_DEBUG, "connection: %s", remote);
    receiver_log(raop->logger, LOGGER_DEBUG, "rtpmap: %s", sdp_get_rtpmap(sdp) ? sdp_get_rtpmap(sdp) : "");
    receiver_log(raop->logger, LOGGER_DEBUG, "fmtp: %s", sdp_get_fmtp(sdp) ? sdp_get_fmtp(sdp) : "");
    receiver_log(raop->logger, LOGGER_DEBUG, "rsaaeskey: %s", sdp_get_rsaaeskey(sdp) ? sdp_get_rsaaeskey(sdp) : "");
    receiver_log(raop->logger, LOGGER_DEBUG, "aesiv: %s", sdp_get_aesiv(sdp) ? sdp_get_aesiv(sdp) : "");
    receiver_log(raop->logger, LOGGER_DEBUG, "fpaeskey: %s", sdp_get_fpaeskey(sdp) ? sdp_get_fpaeskey(sdp) : "");

    unsigned char key[16] = {0};
    unsigned char iv[16] = {0};
    const int has_key = announced_key(conn, sdp, key);
    int usable = has_key >= 0;
    if (has_key > 0) {
        /* Beside a key a missing IV counts as one of length 0. */
        const char* aesiv = sdp_get_aesiv(sdp);
        const int iv_length = aesiv != NULL ? rsakey_parseiv(raop->rsakey, iv, 16, aesiv) : 0;
        receiver_log(raop->logger, LOGGER_DEBUG, "aesivlen: %d", iv_length);
        if (iv_length != 16) {
            receiver_log(raop->logger, LOGGER_ERR, "The announced audio IV is %d bytes, not 16", iv_length);
            usable = 0;
        }
    }
    raop_rtp_destroy(conn->audio);
    conn->audio = NULL;
    if (usable) {
        memcpy(conn->audio_key, key, 16);
        memcpy(conn->audio_iv, iv, 16);
        conn->audio = raop_rtp_init(raop->logger, &raop->callbacks, remote, sdp_get_rtpmap(sdp), sdp_get_fmtp(sdp),
                                    has_key > 0 ? key : NULL, has_key > 0 ? iv : NULL);
        if (conn->audio == NULL) {
            receiver_log(raop->logger, LOGGER_ERR, "Error initializing the audio decoder");
        }
    }
    if (conn->audio == NULL) {
        reply->disconnect = 1;
    }
    memset(key, 0, sizeof key);
    if (raop->callbacks.mirror_set_fmtp != NULL) {
        raop->callbacks.mirror_set_fmtp(conn, sdp_get_fmtp(sdp));
    }
    sdp_destroy(sdp);
}

void raop_handle_record(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                        raop_reply_t* reply) {
    (void)reply;
    const char* url = http_request_get_url(request);
    const size_t length = strlen(url);
    conn->push_marker = length >= 5 && strcmp(url + length - 5, ".sdp/") == 0 ? 2 : 1;
    http_response_add_header(response, "Audio-Jack-Status", JACK_STATUS);
    http_response_add_header(response, "Audio-Latency", "4410");
}

void raop_handle_flush(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                       raop_reply_t* reply) {
    (void)response, (void)reply;
    raop_server_t* raop = conn->server;
    int next_seq = -1;
    const char* rtp_info = http_request_get_header(request, "RTP-Info");
    if (rtp_info != NULL) {
        receiver_log(raop->logger, LOGGER_INFO, "Flush with RTP-Info: %s", rtp_info);
        if (strncmp(rtp_info, "seq=", 4) == 0) {
            next_seq = (int)strtol(rtp_info + 4, NULL, 10);
        }
    }
    if (conn->audio != NULL) {
        raop_rtp_flush(conn->audio, next_seq);
    } else {
        receiver_log(raop->logger, LOGGER_WARNING, "RAOP not initialized at FLUSH");
    }
}

/* The "type" of the first element of "streams" that has one, or -1. */
static long first_stream_type(const char* body, int length) {
    const receiver_plist_binding* plist = receiver_plist();
    plist_t root = NULL;
    if (plist == NULL || body == NULL || length <= 0) {
        return -1;
    }
    plist->plist_from_bin(body, (uint32_t)length, &root);
    if (root == NULL) {
        return -1;
    }
    long type = -1;
    plist_t streams = plist->plist_dict_get_item(root, "streams");
    if (streams != NULL && plist->plist_get_node_type(streams) == RECEIVER_PLIST_ARRAY) {
        for (uint32_t i = 0; i < plist->plist_array_get_size(streams) && type < 0; i++) {
            plist_t node = plist->plist_dict_get_item(plist->plist_array_get_item(streams, i), "type");
            if (node != NULL && plist->plist_get_node_type(node) == RECEIVER_PLIST_UINT) {
                uint64_t value = 0;
                plist->plist_get_uint_val(node, &value);
                type = (long)value;
            }
        }
    }
    plist->plist_free(root);
    return type;
}

void raop_handle_teardown(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                          raop_reply_t* reply) {
    (void)response;
    const char* type = http_request_get_header_nocase(request, "Content-Type");
    if (type == NULL || strcmp(type, "application/x-apple-binary-plist") != 0) {
        return;
    }
    int length = 0;
    const char* body = http_request_get_data(request, &length);
    const long stream_type = first_stream_type(body, length);
    if (stream_type == 110) {
        if (conn->server->callbacks.mirror_stop != NULL) {
            conn->server->callbacks.mirror_stop(conn);
        }
        reply->disconnect = 1;
    } else if (stream_type == 96) {
        raop_rtp_destroy(conn->audio);
        conn->audio = NULL;
    }
}

void raop_handle_get_parameter(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                               raop_reply_t* reply) {
    (void)conn, (void)request;
    static const char volume[] = "Volume: 1.000000\r\n";
    http_response_add_header(response, "Audio-Jack-Status", JACK_STATUS);
    reply->body = utils_memdup(volume, sizeof volume - 1);
    reply->body_length = reply->body != NULL ? (int)sizeof volume - 1 : 0;
}

static void set_text_parameters(raop_connection_t* conn, const char* text) {
    float volume = 0;
    unsigned int start = 0;
    unsigned int curr = 0;
    unsigned int end = 0;
    if (strncmp(text, "volume: ", 8) == 0 && sscanf(text + 8, "%f", &volume) == 1) {
        raop_rtp_set_volume(conn->audio, volume);
    } else if (strncmp(text, "progress: ", 10) == 0 && sscanf(text + 10, "%u/%u/%u", &start, &curr, &end) == 3) {
        raop_rtp_set_progress(conn->audio, start, curr, end);
    }
}

void raop_handle_set_parameter(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                               raop_reply_t* reply) {
    (void)reply;
    raop_server_t* raop = conn->server;
    const char* type = http_request_get_header_nocase(request, "Content-Type");
    int length = 0;
    const char* body = http_request_get_data(request, &length);
    http_response_add_header(response, "Audio-Jack-Status", JACK_STATUS);
    if (type == NULL) {
        return;
    }
    if (strcmp(type, "text/parameters") == 0) {
        if (conn->audio != NULL && body != NULL) {
            set_text_parameters(conn, body);
        } else if (body != NULL) {
            receiver_log(raop->logger, LOGGER_WARNING, "RAOP not initialized at SET_PARAMETER");
        }
    } else if (strcmp(type, "image/jpeg") == 0 || strcmp(type, "image/png") == 0) {
        receiver_log(raop->logger, LOGGER_INFO, "Got image data of %d bytes", length);
        if (conn->audio != NULL) {
            raop_rtp_set_coverart(conn->audio, body, length);
        } else {
            receiver_log(raop->logger, LOGGER_WARNING, "RAOP not initialized at SET_PARAMETER coverart");
        }
    } else if (strcmp(type, "application/x-dmap-tagged") == 0) {
        receiver_log(raop->logger, LOGGER_INFO, "Got metadata of %d bytes", length);
        if (conn->audio != NULL) {
            raop_rtp_set_metadata(conn->audio, body, length);
        } else {
            receiver_log(raop->logger, LOGGER_WARNING, "RAOP not initialized at SET_PARAMETER metadata");
        }
    }
}

void raop_handle_pair_setup(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                            raop_reply_t* reply) {
    raop_server_t* raop = conn->server;
    int length = 0;
    const char* body = http_request_get_data(request, &length);
    unsigned char public_key[32];
    pthread_mutex_lock(&raop->pairing_lock);
    dnssd_get_process_keys(raop->setup_ed_public, raop->setup_ed_private);
    memcpy(public_key, raop->setup_ed_public, 32);
    pthread_mutex_unlock(&raop->pairing_lock);
    if (length == 32) {
        if (conn->pair_verify == NULL) {
            conn->pair_verify = pairing_new();
        }
        if (conn->pair_verify != NULL) {
            memcpy(conn->pair_verify->peer_ed_public, body, 32);
        }
    }
    http_response_add_header(response, "Content-Type", "application/octet-stream");
    reply->body = utils_memdup(public_key, sizeof public_key);
    reply->body_length = reply->body != NULL ? (int)sizeof public_key : 0;
}

void raop_handle_pair_verify(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                             raop_reply_t* reply) {
    raop_server_t* raop = conn->server;
    unsigned char ed_public[32];
    unsigned char ed_private[64];
    pthread_mutex_lock(&raop->pairing_lock);
    memcpy(ed_public, raop->setup_ed_public, 32);
    memcpy(ed_private, raop->setup_ed_private, 64);
    pthread_mutex_unlock(&raop->pairing_lock);
    const pairing_result_t result = pairing_answer_verify(&conn->pair_verify, ed_public, ed_private, request,
                                                          response, &reply->body, &reply->body_length,
                                                          &reply->disconnect);
    memset(ed_private, 0, sizeof ed_private);
    if (result == PAIRING_STEP1_REPLY) {
        /* Session set-up stretches keys with it. */
        memcpy(conn->pair_secret, conn->pair_verify->shared_secret, 32);
    } else if (result == PAIRING_FAILED) {
        memset(conn->pair_secret, 0, sizeof conn->pair_secret);
        receiver_log(raop->logger, LOGGER_WARNING, "Pair-verify failed; closing the connection");
    }
}

void raop_handle_auth_setup(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                            raop_reply_t* reply) {
    (void)conn, (void)response;
    int length = 0;
    const char* body = http_request_get_data(request, &length);
    reply->body = utils_memdup(body, (size_t)(length > 0 ? length : 0));
    reply->body_length = reply->body != NULL ? length : 0;
}

void raop_handle_info(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                      raop_reply_t* reply) {
    (void)request, (void)response;
    raop_server_t* raop = conn->server;
    unsigned char public_key[32];
    pthread_mutex_lock(&raop->pairing_lock);
    memcpy(public_key, raop->setup_ed_public, 32);
    pthread_mutex_unlock(&raop->pairing_lock);
    base64_t* base64 = base64_init(NULL, 0, 0);
    char pk[48] = "";
    if (base64 != NULL) {
        const int written = base64_encode(base64, pk, public_key, 32);
        /* <data> is standard Base64 with its padding. */
        while (written > 0 && strlen(pk) % 4 != 0) {
            strcat(pk, "=");
        }
        base64_destroy(base64);
    }
    char mac[18] = "";
    for (int i = 0; i < raop->hwaddrlen && i < 6; i++) {
        snprintf(mac + 3 * i, sizeof mac - (size_t)(3 * i), i + 1 < raop->hwaddrlen ? "%02X:" : "%02X",
                 (unsigned char)raop->hwaddr[i]);
    }
    char xml[4096];
    snprintf(xml, sizeof xml,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
             "<key>pk</key><data>%s</data><key>name</key><string>Apple TV</string><key>vv</key><integer>2</integer>"
             "<key>statusFlags</key><integer>68</integer><key>keepAliveLowPower</key><integer>1</integer>"
             "<key>keepAliveSendStatsAsBody</key><integer>1</integer>"
             "<key>pi</key><string>b08f5a79-db29-4384-b456-a4784d9e6055</string>"
             "<key>sourceVersion</key><string>220.68</string><key>deviceID</key><string>%s</string>"
             "<key>macAddress</key><string>%s</string><key>model</key><string>AppleTV3,2</string>"
             "<key>audioFormats</key><array>"
             "<dict><key>audioInputFormats</key><integer>67108860</integer><key>audioOutputFormats</key>"
             "<integer>67108860</integer><key>type</key><integer>100</integer></dict>"
             "<dict><key>audioInputFormats</key><integer>67108860</integer><key>audioOutputFormats</key>"
             "<integer>67108860</integer><key>type</key><integer>101</integer></dict></array>"
             "<key>audioLatencies</key><array>"
             "<dict><key>audioType</key><string>default</string><key>inputLatencyMicros</key><false/>"
             "<key>outputLatencyMicros</key><false/><key>type</key><integer>100</integer></dict>"
             "<dict><key>audioType</key><string>default</string><key>inputLatencyMicros</key><false/>"
             "<key>outputLatencyMicros</key><false/><key>type</key><integer>101</integer></dict></array>"
             "<key>features</key><integer>130367356919</integer>"
             "<key>displays</key><array><dict><key>height</key><integer>%d</integer><key>width</key>"
             "<integer>%d</integer><key>rotation</key><false/><key>widthPhysical</key><false/>"
             "<key>heightPhysical</key><false/><key>widthPixels</key><integer>%d</integer>"
             "<key>heightPixels</key><integer>%d</integer><key>refreshRate</key><integer>60</integer>"
             "<key>features</key><integer>14</integer><key>overscanned</key><false/>"
             "<key>uuid</key><string>e5f7a68d-7b0f-4305-984b-974f677a150b</string></dict></array>"
             "</dict></plist>",
             pk, mac, mac, raop->height, raop->width, raop->width, raop->height);
    raop_reply_bplist(reply, xml);
}

void raop_handle_stream_xml(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                            raop_reply_t* reply) {
    (void)conn, (void)request;
    static const char xml[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n<key>height</key>\n<integer>768</integer>\n<key>overscanned</key>\n"
        "<false/>\n<key>refreshRate</key>\n<real>0.016666666666667</real>\n<key>version</key>\n"
        "<string>150.33</string>\n<key>width</key>\n<integer>1024</integer>\n</dict>\n</plist>\n";
    http_response_add_header(response, "Content-Type", "text/x-apple-plist+xml");
    reply->body = utils_memdup(xml, sizeof xml - 1);
    reply->body_length = reply->body != NULL ? (int)sizeof xml - 1 : 0;
}

void raop_handle_feedback(raop_connection_t* conn, http_request_t* request, http_response_t* response,
                          raop_reply_t* reply) {
    (void)conn, (void)request, (void)reply;
    http_response_add_header(response, "Content-Type", "application/octet-stream");
}
