#ifndef RECEIVER_SDP_H
#define RECEIVER_SDP_H
/* The session description of an ANNOUNCE: the few lines and attributes the receiver reads. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct sdp_s sdp_t;

/* Null only when memory runs out. */
sdp_t* sdp_parse(const char* sdpdata, int sdpdatalen);
void sdp_destroy(sdp_t* sdp);

/* Value texts, null when absent; they live as long as the record. */
const char* sdp_get_version(sdp_t* sdp);
const char* sdp_get_origin(sdp_t* sdp);
const char* sdp_get_session(sdp_t* sdp);
const char* sdp_get_connection(sdp_t* sdp);
const char* sdp_get_time(sdp_t* sdp);
const char* sdp_get_media(sdp_t* sdp);
const char* sdp_get_rtpmap(sdp_t* sdp);
const char* sdp_get_fmtp(sdp_t* sdp);
const char* sdp_get_rsaaeskey(sdp_t* sdp);
const char* sdp_get_fpaeskey(sdp_t* sdp);
const char* sdp_get_aesiv(sdp_t* sdp);
const char* sdp_get_min_latency(sdp_t* sdp);

#ifdef __cplusplus
}
#endif

#endif
