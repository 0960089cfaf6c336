#include "receiver/sdp.h"

#include <stdlib.h>
#include <string.h>

struct sdp_s {
    char* data;
    const char* version;
    const char* origin;
    const char* session;
    const char* connection;
    const char* time;
    const char* media;
    const char* rtpmap;
    const char* fmtp;
    const char* rsaaeskey;
    const char* fpaeskey;
    const char* aesiv;
    const char* min_latency;
};

static void parse_attribute(sdp_t* sdp, char* attribute) {
    char* value = strchr(attribute, ':');
    if (value == NULL) {
        return;
    }
    *value++ = '\0';
    /* rtpmap and fmtp describe the first stream; the keys and latency take the last word. */
    if (!strcmp(attribute, "rtpmap")) {
        if (sdp->rtpmap == NULL) {
            sdp->rtpmap = value;
        }
    } else if (!strcmp(attribute, "fmtp")) {
        if (sdp->fmtp == NULL) {
            sdp->fmtp = value;
        }
    } else if (!strcmp(attribute, "rsaaeskey")) {
        sdp->rsaaeskey = value;
    } else if (!strcmp(attribute, "fpaeskey")) {
        sdp->fpaeskey = value;
    } else if (!strcmp(attribute, "aesiv")) {
        sdp->aesiv = value;
    } else if (!strcmp(attribute, "min-latency")) {
        sdp->min_latency = value;
    }
}

static void parse_line(sdp_t* sdp, char* line) {
    if (strlen(line) < 2 || line[1] != '=') {
        return;
    }
    char* value = line + 2;
    switch (line[0]) {
        case 'v':
            sdp->version = value;
            break;
        case 'o':
            sdp->origin = value;
            break;
        case 's':
            sdp->session = value;
            break;
        case 'c':
            sdp->connection = value;
            break;
        case 't':
            sdp->time = value;
            break;
        case 'm':
            sdp->media = value;
            break;
        case 'a':
            parse_attribute(sdp, value);
            break;
        default:
            break;
    }
}

sdp_t* sdp_parse(const char* sdpdata, int sdpdatalen) {
    if (sdpdatalen < 0 || (sdpdatalen > 0 && sdpdata == NULL)) {
        return NULL;
    }
    sdp_t* sdp = calloc(1, sizeof(sdp_t));
    if (sdp == NULL) {
        return NULL;
    }
    sdp->data = malloc((size_t)sdpdatalen + 1);
    if (sdp->data == NULL) {
        free(sdp);
        return NULL;
    }
    if (sdpdatalen > 0) {
        memcpy(sdp->data, sdpdata, (size_t)sdpdatalen);
    }
    sdp->data[sdpdatalen] = '\0';

    char* cursor = sdp->data;
    while (cursor != NULL) {
        char* line = cursor;
        char* end = strchr(cursor, '\n');
        if (end != NULL) {
            *end = '\0';
            cursor = end + 1;
        } else {
            cursor = NULL;
        }
        const size_t length = strlen(line);
        if (length > 0 && line[length - 1] == '\r') {
            line[length - 1] = '\0';
        }
        parse_line(sdp, line);
    }
    return sdp;
}

void sdp_destroy(sdp_t* sdp) {
    if (sdp != NULL) {
        free(sdp->data);
        free(sdp);
    }
}

#define SDP_GETTER(field)                      \
    const char* sdp_get_##field(sdp_t* sdp) { \
        return sdp != NULL ? sdp->field : NULL; \
    }
SDP_GETTER(version)
SDP_GETTER(origin)
SDP_GETTER(session)
SDP_GETTER(connection)
SDP_GETTER(time)
SDP_GETTER(media)
SDP_GETTER(rtpmap)
SDP_GETTER(fmtp)
SDP_GETTER(rsaaeskey)
SDP_GETTER(fpaeskey)
SDP_GETTER(aesiv)
SDP_GETTER(min_latency)
